// The clipboard's Unicode text (CF_UNICODETEXT), read and written whole.
#pragma once

#include <windows.h>

#include <expected>
#include <optional>
#include <string>

namespace lucidra::platform {

// Another program may hold the clipboard for a moment: opening tries a few times.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner);
  ~OpenClipboardScope();
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool open() const { return open_; }

 private:
  bool open_ = false;
};

// Why the clipboard could not be opened, from the last error.
std::string clipboard_busy_text();

// A movable memory block holding `text` as UTF-16 with its NUL, for SetClipboardData.
HGLOBAL clipboard_block(const std::string& text);

std::expected<std::optional<std::string>, std::string> read_clipboard_text(HWND owner);
// Empties the clipboard and puts `text` there; `owner` becomes the clipboard's owner.
std::expected<void, std::string> write_clipboard_text(HWND owner, const std::string& text);

}  // namespace lucidra::platform
