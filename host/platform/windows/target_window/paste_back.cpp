// Paste back on Windows: the window noted when the panel was shown comes back to the
// foreground, and Ctrl+V arrives through SendInput as virtual-key codes, which programs read as
// the paste under every keyboard layout.
#include "platform/paste_back.h"

#include <windows.h>

#include <optional>

#include "platform/windows/target_window/clipboard_hold.h"
#include "platform/windows/clipboard_text.h"
#include "platform/windows/target_window/target_window.h"
#include "platform/windows/message_window.h"
#include "platform/windows/poll.h"
#include "platform/windows/target_window/sent_keys.h"

namespace lucidra::platform {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollEvery = 10ms;
constexpr auto kFocusLimit = 1500ms;
constexpr auto kModifiersLimit = 10s;
constexpr UINT kEndRun = WM_APP + 1;
constexpr Hotkey kPasteKeys{kModControl, 'V'};

bool shown(HWND window) { return IsWindow(window) && IsWindowVisible(window); }

using Outcome = std::expected<void, std::string>;

class Win32PasteBack final : public PasteBack {
 public:
  static std::expected<std::unique_ptr<Win32PasteBack>, std::string> create() {
    std::unique_ptr<Win32PasteBack> paste_back(new Win32PasteBack());
    auto window = MessageWindow::create([self = paste_back.get()](UINT message, WPARAM, LPARAM)
                                            -> std::optional<LRESULT> {
      if (message != kEndRun) return std::nullopt;
      self->ended_.reset();
      return 0;
    });
    if (!window) return std::unexpected(window.error());
    paste_back->window_ = std::move(*window);
    return paste_back;
  }

  void remember_target() override { target_ = find_target_window(); }

  void paste(const std::string& text, std::chrono::milliseconds time_limit, Done done) override;

 private:
  struct Run;
  Win32PasteBack() = default;

  // The run ends from one of its own callbacks, so it is destroyed later from the message loop.
  void end_run() {
    ended_ = std::move(run_);
    PostMessageW(window_->handle(), kEndRun, 0, 0);
  }

  std::unique_ptr<MessageWindow> window_;
  HWND target_ = nullptr;
  std::unique_ptr<Run> run_;    // the paste under way, if any
  std::unique_ptr<Run> ended_;  // the paste that has just ended
};

// One paste: save the clipboard, offer the rewrite there, bring the target forward, wait for
// the modifiers and the foreground, send the keys, wait for the target's read, put the saved
// text back.
struct Win32PasteBack::Run {
  Run(Win32PasteBack& owner, HWND target, std::string text, std::chrono::milliseconds time_limit,
      Done done)
      : owner(owner), target(target), text(std::move(text)), time_limit(time_limit),
        done(std::move(done)) {}

  Win32PasteBack& owner;
  HWND target;
  std::string text;
  std::chrono::milliseconds time_limit;
  Done done;
  std::optional<std::string> saved;
  std::unique_ptr<ClipboardHold> hold;
  std::unique_ptr<Poll> poll;
  std::optional<SentChord> keys;

  void start() {
    auto made = Poll::create();
    if (!made) return finish(std::unexpected(made.error()));
    poll = std::move(*made);
    auto was = read_clipboard_text(nullptr);
    if (!was) return finish(std::unexpected(was.error()));
    saved = std::move(*was);
    auto offered = ClipboardHold::offer(text);
    if (!offered) return finish(std::unexpected(offered.error()));
    hold = std::move(*offered);
    // The click or key on Replace is still this program's last input, which lets it set the
    // foreground; by the time the modifiers are up that right may have gone elsewhere.
    bring_to_foreground(target);
    poll->until([] { return !modifier_held(); }, kPollEvery, kModifiersLimit,
                [this](bool released) { modifiers_released(released); });
  }

  void modifiers_released(bool released) {
    if (!released) return fail(kKeysHeldText);
    if (!shown(target)) return fail(kTargetGoneText);
    bring_to_foreground(target);
    poll->until([this] { return GetForegroundWindow() == target; }, kPollEvery, kFocusLimit,
                [this](bool has_focus) { focus_given(has_focus); });
  }

  void focus_given(bool has_focus) {
    if (!has_focus) return fail(shown(target) ? kTargetRefusedText : kTargetGoneText);
    DWORD process = 0;
    GetWindowThreadProcessId(target, &process);
    // The paste's read comes after the keys, from the target's program: its window holds the
    // clipboard open, or, for a program that opens it with no window, the target still has
    // the foreground. A clipboard manager reads from a window of its own.
    auto watched = hold->watch(
        [target = target, process](HWND opener) {
          if (!opener) return GetForegroundWindow() == target;
          DWORD reader = 0;
          GetWindowThreadProcessId(opener, &reader);
          return reader == process;
        },
        [this] { taken(); });
    if (!watched) return fail(watched.error());
    auto sent = SentChord::send(kPasteKeys);
    if (!sent) return fail(sent.error());
    keys.emplace(std::move(*sent));
    // A target that never reads the clipboard gets the saved text back after the limit.
    poll->until([] { return false; }, time_limit, time_limit,
                [this](bool) { give_back(std::unexpected(std::string(kPasteNotTakenText))); });
  }

  void taken() {
    poll->stop();
    give_back({});
  }

  // Puts the saved text back; with none saved the rewrite stays.
  void give_back(Outcome outcome) {
    hold->end(saved.value_or(text), [this, outcome](Outcome ended) {
      finish(ended ? outcome : Outcome(std::unexpected(ended.error())));
    });
  }

  // Nothing was typed: the rewrite stays on the clipboard, as plain content.
  void fail(std::string why) {
    hold->end(text, [this, why](Outcome ended) {
      finish(std::unexpected(ended ? why
                                   : "Nothing was pasted, and the rewrite could not be put on "
                                     "the clipboard: " + ended.error()));
    });
  }

  void finish(Outcome outcome) {
    if (keys) {
      if (auto back = keys->end(); !back)
        outcome = std::unexpected(outcome ? back.error() : outcome.error() + " " + back.error());
    }
    Done report = std::move(done);
    owner.end_run();
    report(std::move(outcome));
  }
};

void Win32PasteBack::paste(const std::string& text, std::chrono::milliseconds time_limit,
                           Done done) {
  if (run_) return done(std::unexpected(std::string("a paste is already under way")));
  if (!target_ || !shown(target_)) {
    if (auto written = write_clipboard_text(window_->handle(), text); !written)
      return done(std::unexpected(
          "The window you copied from is gone, and the rewrite could not be put on the "
          "clipboard: " + written.error()));
    return done(std::unexpected(std::string(kTargetGoneText)));
  }
  run_ = std::make_unique<Run>(*this, target_, text, time_limit, std::move(done));
  run_->start();
}

}  // namespace

std::expected<std::unique_ptr<PasteBack>, std::string> make_paste_back() {
  auto paste_back = Win32PasteBack::create();
  if (!paste_back) return std::unexpected(paste_back.error());
  return std::unique_ptr<PasteBack>(std::move(*paste_back));
}

}  // namespace lucidra::platform
