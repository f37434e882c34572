// Waiting on the GLib main loop for a state of the X server that sends no event of its own
// (keys let go, the focus arrived), checked at a fixed interval up to a time limit.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace lucidra::platform::x11 {

class Poll {
 public:
  Poll() = default;
  ~Poll() { stop(); }
  Poll(const Poll&) = delete;
  Poll& operator=(const Poll&) = delete;

  // Calls `then(true)` once `condition` holds, or `then(false)` when `limit` passed first; the
  // first check is at once. A new wait replaces the one under way.
  void until(std::function<bool()> condition, std::chrono::milliseconds every,
             std::chrono::milliseconds limit, std::function<void(bool)> then) {
    stop();
    condition_ = std::move(condition);
    then_ = std::move(then);
    deadline_ = g_get_monotonic_time() + std::chrono::microseconds(limit).count();
    source_ = g_timeout_add(0, &Poll::check, this);
    every_ = static_cast<guint>(every.count());
  }

  void stop() {
    if (source_ != 0) g_source_remove(source_);
    source_ = 0;
  }

 private:
  static gboolean check(gpointer self_ptr) {
    auto* self = static_cast<Poll*>(self_ptr);
    const bool met = self->condition_();
    if (!met && g_get_monotonic_time() < self->deadline_) {
      self->source_ = g_timeout_add(self->every_, &Poll::check, self);
      return G_SOURCE_REMOVE;
    }
    self->source_ = 0;
    // `then` may end the owner of this poll.
    auto then = std::move(self->then_);
    then(met);
    return G_SOURCE_REMOVE;
  }

  std::function<bool()> condition_;
  std::function<void(bool)> then_;
  gint64 deadline_ = 0;
  guint every_ = 10;
  guint source_ = 0;
};

}  // namespace lucidra::platform::x11
