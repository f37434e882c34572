// The clipboard's Unicode text (CF_UNICODETEXT).
#pragma once

#include <windows.h>

#include <expected>
#include <optional>
#include <string>

#include "shell/clipboard.h"

namespace lucidra::shell::win32 {

// Another program may hold the clipboard for a moment: each access tries a few times.
std::expected<std::optional<std::string>, std::string> read_clipboard_text(HWND owner);
std::expected<void, std::string> write_clipboard_text(HWND owner, const std::string& text);

class Win32Clipboard final : public Clipboard {
 public:
  void set_owner(HWND owner) { owner_ = owner; }
  void read_text(std::function<void(std::optional<std::string>)> done) override;
  void write_text(const std::string& text) override;

 private:
  HWND owner_ = nullptr;
};

}  // namespace lucidra::shell::win32
