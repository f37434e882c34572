/*
 * Passes clipboard text through the platform helpers on behalf of the owner window, which the
 * backend sets once its message window exists.
 */
#include "shell/win32/win32_clipboard.h"

#include "platform/windows/clipboard_text.h"

namespace lucidra::shell::win32 {

void Win32Clipboard::read_text(std::function<void(std::optional<std::string>)> done) {
  auto text = platform::read_clipboard_text(owner_);
  // A failed read is reported as no text, and `done` runs before read_text returns.
  done(text ? std::move(*text) : std::nullopt);
}

void Win32Clipboard::write_text(const std::string& text) {
  (void)platform::write_clipboard_text(owner_, text);
}

}  // namespace lucidra::shell::win32
