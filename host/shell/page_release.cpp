#include "shell/page_release.h"

#include <cstdio>

#include "shell/backend.h"
#include "shell/command_args.h"
#include "shell/command_table.h"
#include "shell/shell.h"
#include "shell/window.h"

namespace lucidra::shell {

using Clock = ReleaseSchedule::Clock;

PageRelease::PageRelease(Shell& shell) : shell_(shell) {
  shell_.on_page_gone([this](const std::string& label) { page_gone(label); });
}

void PageRelease::add_operations(CommandTable& commands) {
  commands.add("page.set_busy", Access::granted, [this](const CommandCall& call) -> CommandResult {
    auto busy = CommandArgs(call).boolean("busy");
    if (!busy) return std::unexpected(busy.error());
    if (call.window.label() != label_) return nullptr;
    page_busy_ = *busy;
    if (!page_busy_) decide();
    return nullptr;
  });
}

void PageRelease::watch(std::string label, std::chrono::milliseconds delay) {
  label_ = std::move(label);
  schedule_.emplace(delay);
  if (Window* window = shell_.window(label_)) {
    if (auto visible = window->is_visible(); visible && !*visible) window_hidden(label_);
  }
}

void PageRelease::hold() { ++holds_; }

void PageRelease::let_go() {
  if (holds_ > 0 && --holds_ == 0) decide();
}

bool PageRelease::away(std::string_view label) const {
  return label == label_ && phase_ != Phase::live;
}

void PageRelease::wake(std::string_view label) {
  if (label != label_ || phase_ != Phase::released) return;
  if (Window* window = shell_.window(label_)) window->wake_page();
}

void PageRelease::on_released(std::function<void(const std::string&)> callback) {
  released_callbacks_.push_back(std::move(callback));
}

void PageRelease::on_settled(std::function<void(const std::string&)> callback) {
  settled_callbacks_.push_back(std::move(callback));
}

void PageRelease::window_hidden(const std::string& label) {
  if (label != label_ || !schedule_) return;
  schedule_->hidden(Clock::now());
  decide();
}

void PageRelease::window_showing(const std::string& label) {
  if (label != label_ || !schedule_) return;
  schedule_->reset();
  ++timer_;
}

void PageRelease::page_gone(const std::string& label) {
  if (label == label_) {
    page_busy_ = false;
    if (phase_ == Phase::released) {
      // The page loads again: it has a while to listen and register again.
      phase_ = Phase::returning;
      const int number = ++settle_timer_;
      shell_.backend().post_after(settle_time, [this, number] {
        if (number == settle_timer_) settle();
      });
    }
  }
  // A window that closes is still listed while this runs.
  if (schedule_) shell_.post([this] { decide(); });
}

// The settings window shares the page's stored state and may ask the panel's page to act (the
// shortcut choice), so the page stays while it is open.
bool PageRelease::held() const {
  if (holds_ > 0 || page_busy_ || phase_ == Phase::released) return true;
  for (Window* window : shell_.windows())
    if (window->label() != label_) return true;
  return false;
}

void PageRelease::decide() {
  if (!schedule_) return;
  const auto now = Clock::now();
  const ReleaseSchedule::Decision next = schedule_->next(now, held());
  if (next.kind == ReleaseSchedule::Decision::Kind::release) return release();
  ++timer_;
  if (next.kind != ReleaseSchedule::Decision::Kind::wait_until) return;
  const int number = timer_;
  shell_.backend().post_after(std::chrono::ceil<std::chrono::milliseconds>(next.at - now),
                              [this, number] {
                                if (number == timer_) decide();
                              });
}

void PageRelease::release() {
  schedule_->reset();
  Window* window = shell_.window(label_);
  if (!window) return;
  // Hidden for the whole delay since it came back: what its page has not taken back by now is
  // not coming.
  if (phase_ == Phase::returning) end_return();
  if (auto released = window->release_page(); !released) {
    std::fprintf(stderr, "lucidra: the page of window %s stays: %s\n", label_.c_str(),
                 released.error().c_str());
    return;
  }
  std::fprintf(stderr, "lucidra: window %s let its page go while hidden\n", label_.c_str());
  phase_ = Phase::released;
  for (const auto& callback : released_callbacks_) callback(label_);
}

void PageRelease::end_return() {
  phase_ = Phase::live;
  ++settle_timer_;
  for (const auto& callback : settled_callbacks_) callback(label_);
}

void PageRelease::settle() {
  end_return();
  // A page woken while hidden (a sign-in link, say) counts its time hidden from now.
  if (Window* window = shell_.window(label_)) {
    if (auto visible = window->is_visible(); visible && !*visible) schedule_->hidden(Clock::now());
  }
  decide();
}

}  // namespace lucidra::shell
