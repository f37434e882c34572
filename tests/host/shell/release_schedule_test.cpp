// When a hidden window's page may be let go: after the whole delay hidden, with nothing holding
// it, at the first moment both hold.
#include "shell/release_schedule.h"

#include <gtest/gtest.h>

namespace lucidra::shell {
namespace {

using namespace std::chrono_literals;
using Kind = ReleaseSchedule::Decision::Kind;

TEST(ReleaseSchedule, ReleasesOnceHiddenForTheDelayAndNothingHolds) {
  const ReleaseSchedule::Clock::time_point t0{};
  const struct {
    const char* what;
    bool hidden;
    std::chrono::seconds after;
    bool held;
    Kind kind;
  } cases[] = {
      {"never hidden", false, 700s, false, Kind::wait},
      {"hidden a while", true, 60s, false, Kind::wait_until},
      {"hidden just under the delay", true, 599s, false, Kind::wait_until},
      {"hidden the delay", true, 600s, false, Kind::release},
      {"hidden long, busy", true, 3600s, true, Kind::wait},
      {"hidden a while, busy", true, 60s, true, Kind::wait},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReleaseSchedule schedule(10min);
    if (c.hidden) schedule.hidden(t0);
    const auto next = schedule.next(t0 + c.after, c.held);
    EXPECT_EQ(next.kind, c.kind);
    if (next.kind == Kind::wait_until) {
      EXPECT_EQ(next.at, t0 + 10min);
    }
  }
}

TEST(ReleaseSchedule, AShowStartsTheCountAgainAndASecondHideDoesNotMoveIt) {
  const ReleaseSchedule::Clock::time_point t0{};
  ReleaseSchedule schedule(10min);
  schedule.hidden(t0);
  schedule.hidden(t0 + 5min);  // told again while hidden: the first hide counts
  EXPECT_EQ(schedule.next(t0 + 10min, false).kind, Kind::release);

  schedule.reset();  // shown
  EXPECT_EQ(schedule.next(t0 + 20min, false).kind, Kind::wait);
  schedule.hidden(t0 + 20min);
  const auto next = schedule.next(t0 + 25min, false);
  EXPECT_EQ(next.kind, Kind::wait_until);
  EXPECT_EQ(next.at, t0 + 30min);
}

}  // namespace
}  // namespace lucidra::shell
