// How soon a window may reload its page after losing its web process. A page that ends its
// process at once (a message the engine cannot handle, say) must not reload in a tight loop, yet
// the window must not stay blank for ever: at most `reloads` reloads start in any `period`, and
// a reload beyond that waits until the period allows it.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace lucidra::shell {

class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;

  ReloadBudget(std::size_t reloads, Clock::duration period);

  // When the next reload may start, asked at `now`; the reload counts from that time on.
  Clock::time_point book(Clock::time_point now);

 private:
  std::size_t reloads_;
  Clock::duration period_;
  std::deque<Clock::time_point> booked_;  // the last `reloads_` start times, oldest first
};

}  // namespace lucidra::shell
