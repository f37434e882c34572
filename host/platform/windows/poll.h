// Waiting on the thread's message loop for a state that sends no message of its own (keys let
// go, the foreground arrived, the clipboard free again), checked at a fixed interval up to a
// time limit.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "platform/windows/message_window.h"

namespace lucidra::platform {

class Poll {
 public:
  static std::expected<std::unique_ptr<Poll>, std::string> create() {
    std::unique_ptr<Poll> poll(new Poll());
    auto window = MessageWindow::create([self = poll.get()](UINT message, WPARAM, LPARAM)
                                            -> std::optional<LRESULT> {
      if (message != WM_TIMER) return std::nullopt;
      self->check();
      return 0;
    });
    if (!window) return std::unexpected(window.error());
    poll->window_ = std::move(*window);
    return poll;
  }

  // Calls `then(true)` once `condition` holds, or `then(false)` when `limit` passed first; the
  // first check is at once, from the message loop. A new wait replaces the one under way.
  void until(std::function<bool()> condition, std::chrono::milliseconds every,
             std::chrono::milliseconds limit, std::function<void(bool)> then) {
    condition_ = std::move(condition);
    then_ = std::move(then);
    deadline_ = std::chrono::steady_clock::now() + limit;
    every_ = static_cast<UINT>(every.count());
    SetTimer(window_->handle(), 1, USER_TIMER_MINIMUM, nullptr);
  }

  void stop() { KillTimer(window_->handle(), 1); }

 private:
  Poll() = default;

  void check() {
    const bool met = condition_();
    if (!met && std::chrono::steady_clock::now() < deadline_) {
      SetTimer(window_->handle(), 1, every_, nullptr);
      return;
    }
    stop();
    // `then` may end the owner of this poll.
    auto then = std::move(then_);
    then(met);
  }

  std::unique_ptr<MessageWindow> window_;
  std::function<bool()> condition_;
  std::function<void(bool)> then_;
  std::chrono::steady_clock::time_point deadline_;
  UINT every_ = 10;
};

}  // namespace lucidra::platform
