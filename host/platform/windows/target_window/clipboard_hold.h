// The clipboard offered with one text for one paste by delayed rendering: every read asks this
// program for the text, so the paste's read can be told from a clipboard manager's, which
// copies each new content at once. The offer carries the marks that keep it out of clipboard
// history and the cloud clipboard.
#pragma once

#include <windows.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "platform/windows/message_window.h"
#include "platform/windows/poll.h"

namespace lucidra::platform {

class ClipboardHold {
 public:
  using Done = std::function<void(std::expected<void, std::string>)>;
  // Whether a read is the paste, from the window that opened the clipboard for it (nullptr when
  // the reader opened it with none).
  using IsPaste = std::function<bool(HWND opener)>;

  // Empties the clipboard and offers `text` there; fails when the clipboard stays busy.
  static std::expected<std::unique_ptr<ClipboardHold>, std::string> offer(std::string text);
  // An offer still standing is rendered once more as the window goes, and stays.
  ~ClipboardHold();
  ClipboardHold(const ClipboardHold&) = delete;
  ClipboardHold& operator=(const ClipboardHold&) = delete;

  // From now on a read that `is_paste` accepts calls `taken`, once, from the message loop after
  // the reader has the text; any other read offers the text anew, since the clipboard then
  // keeps a copy that would never ask again. A read before this call is such a read.
  std::expected<void, std::string> watch(IsPaste is_paste, std::function<void()> taken);

  // Puts `text` on the clipboard plainly, unmarked, in place of the offer once the clipboard is
  // free; then `done` runs from the message loop. Nothing is replaced when something else was
  // put on the clipboard meanwhile.
  void end(std::string text, Done done);

 private:
  explicit ClipboardHold(std::string text) : text_(std::move(text)) {}
  std::optional<LRESULT> handle(UINT message, WPARAM wparam);
  // With the clipboard open by this hold's window.
  std::expected<void, std::string> place_offer();
  bool render();

  std::string text_;
  std::unique_ptr<MessageWindow> window_;
  std::unique_ptr<Poll> poll_;  // waits for a reader to let go of the clipboard
  IsPaste is_paste_;
  std::function<void()> taken_;
  bool offered_ = false;   // the clipboard holds this hold's offer, asked for or not
  bool rendered_ = false;  // the offer was asked for since it was placed
  bool emptying_ = false;  // the hold empties the clipboard itself
  bool paste_seen_ = false;
};

}  // namespace lucidra::platform
