#include "shell/reload_budget.h"

#include <algorithm>

namespace lucidra::shell {

ReloadBudget::ReloadBudget(std::size_t reloads, Clock::duration period)
    : reloads_(std::max<std::size_t>(reloads, 1)), period_(period) {}

ReloadBudget::Clock::time_point ReloadBudget::book(Clock::time_point now) {
  Clock::time_point start = now;
  // With `reloads_` starts booked, the next may come one period after the oldest of them.
  if (booked_.size() == reloads_) start = std::max(now, booked_.front() + period_);
  booked_.push_back(start);
  if (booked_.size() > reloads_) booked_.pop_front();
  return start;
}

}  // namespace lucidra::shell
