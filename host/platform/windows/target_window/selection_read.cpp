// The selection fill on Windows: once the user has let go of the shortcut's modifiers, Ctrl+C
// goes to the window the user is in, as virtual-key codes like the paste keys. The target's copy
// changes the clipboard's sequence number; its text is taken and the user's clipboard, saved
// whole before, put back. Without a change within the wait, nothing was selected there and
// nothing was touched. Terminals get no keys: to them Ctrl+C without a selection stops the
// program that runs there.
#include "platform/selection_read.h"

#include <windows.h>

#include <string_view>

#include "platform/windows/clipboard_text.h"
#include "platform/windows/message_window.h"
#include "platform/windows/poll.h"
#include "platform/windows/target_window/saved_clipboard.h"
#include "platform/windows/target_window/sent_keys.h"
#include "platform/windows/target_window/target_window.h"

namespace lucidra::platform {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollEvery = 10ms;
// The user lets go of the shortcut's keys at once; holding them longer is no copy.
constexpr auto kModifiersLimit = 2s;
// A program that copies its selection does so within this; the panel must not wait longer.
constexpr auto kCopyLimit = 400ms;
constexpr Hotkey kCopyKeys{kModControl, 'C'};

// The console, the Windows terminal and common terminal programs, by their frame's class.
constexpr std::wstring_view kTerminalClasses[] = {
    L"ConsoleWindowClass", L"CASCADIA_HOSTING_WINDOW_CLASS", L"mintty", L"PuTTY",
    L"VirtualConsoleClass"};

bool terminal(HWND window) {
  wchar_t name[64] = {};
  const int length = GetClassNameW(window, name, 64);
  const std::wstring_view found(name, static_cast<std::size_t>(length));
  for (auto terminal_class : kTerminalClasses)
    if (found == terminal_class) return true;
  return false;
}

using Outcome = std::expected<std::optional<std::string>, std::string>;

class Win32SelectionRead final : public SelectionRead {
 public:
  static std::expected<std::unique_ptr<Win32SelectionRead>, std::string> create() {
    std::unique_ptr<Win32SelectionRead> read(new Win32SelectionRead());
    auto window = MessageWindow::create([](UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
      return std::nullopt;
    });
    if (!window) return std::unexpected(window.error());
    auto poll = Poll::create();
    if (!poll) return std::unexpected(poll.error());
    read->window_ = std::move(*window);
    read->poll_ = std::move(*poll);
    return read;
  }

  // The copy keys must reach the user's window while it still has the keyboard.
  Moment moment() const override { return Moment::before_show; }
  void remember_target() override {}

  void read(Done done) override {
    if (done_) return done(std::unexpected(std::string("a selection read is already under way")));
    const HWND target = find_target_window();
    if (!target || GetForegroundWindow() != target || terminal(target)) return done(std::nullopt);
    done_ = std::move(done);
    poll_->until([] { return !modifier_held(); }, kPollEvery, kModifiersLimit,
                 [this, target](bool released) {
                   if (!released || GetForegroundWindow() != target) return finish(std::nullopt);
                   copy();
                 });
  }

 private:
  Win32SelectionRead() = default;

  // Sends the copy keys with the user's clipboard saved; the program's own shortcuts stay aside
  // until the copy came or the wait ended.
  void copy() {
    auto saved = SavedClipboard::save(window_->handle());
    if (!saved) return finish(std::unexpected(saved.error()));
    saved_ = std::move(*saved);
    const DWORD before = GetClipboardSequenceNumber();
    auto sent = SentChord::send(kCopyKeys);
    if (!sent) return finish(std::unexpected(sent.error()));
    keys_.emplace(std::move(*sent));
    poll_->until([before] { return GetClipboardSequenceNumber() != before; }, kPollEvery,
                 kCopyLimit, [this](bool copied) {
                   if (!copied) return finish(std::nullopt);
                   auto selection = read_clipboard_text(window_->handle());
                   auto restored = saved_->restore(window_->handle());
                   if (!selection) return finish(std::unexpected(selection.error()));
                   if (!restored) return finish(std::unexpected(restored.error()));
                   finish(*selection && !(*selection)->empty() ? *selection : std::nullopt);
                 });
  }

  void finish(Outcome outcome) {
    if (keys_) {
      if (auto back = keys_->end(); !back && outcome) outcome = std::unexpected(back.error());
      keys_.reset();
    }
    saved_.reset();
    Done report = std::move(done_);
    done_ = nullptr;
    report(std::move(outcome));
  }

  std::unique_ptr<MessageWindow> window_;
  std::unique_ptr<Poll> poll_;
  Done done_;
  std::optional<SavedClipboard> saved_;
  std::optional<SentChord> keys_;
};

}  // namespace

std::expected<std::unique_ptr<SelectionRead>, std::string> make_selection_read() {
  auto read = Win32SelectionRead::create();
  if (!read) return std::unexpected(read.error());
  return std::unique_ptr<SelectionRead>(std::move(*read));
}

}  // namespace lucidra::platform
