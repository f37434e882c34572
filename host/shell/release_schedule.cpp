/*
 * Weighs the hide time, the delay and any hold to decide whether a page goes now or later.
 */
#include "shell/release_schedule.h"

namespace lucidra::shell {

ReleaseSchedule::Decision ReleaseSchedule::next(Clock::time_point now, bool held) const {
  using Kind = Decision::Kind;
  if (!hidden_since_ || held) return {Kind::wait};
  const Clock::time_point due = *hidden_since_ + delay_;
  // A hold that outlasts the delay ends here, with an immediate release.
  if (now >= due) return {Kind::release};
  return {Kind::wait_until, due};
}

}  // namespace lucidra::shell
