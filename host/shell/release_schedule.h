// When a hidden window may let its page's web process go: once it has been hidden for the delay
// and nothing holds the page (a request under way, a reading, an open settings window), at the
// first moment both are true. A window shown again starts from nothing.
#pragma once

#include <chrono>
#include <optional>

namespace lucidra::shell {

class ReleaseSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  struct Decision {
    enum class Kind {
      release,     // now
      wait_until,  // ask again at `at`
      wait,        // shown, held or let go already: ask again when that changes
    };
    Kind kind;
    Clock::time_point at{};
  };

  explicit ReleaseSchedule(Clock::duration delay) : delay_(delay) {}

  // Hidden since `now`, unless counting already.
  void hidden(Clock::time_point now) {
    if (!hidden_since_) hidden_since_ = now;
  }
  // Shown, or let go: the next release waits for the next hide.
  void reset() { hidden_since_.reset(); }

  Decision next(Clock::time_point now, bool held) const;

 private:
  Clock::duration delay_;
  std::optional<Clock::time_point> hidden_since_;
};

}  // namespace lucidra::shell
