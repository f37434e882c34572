// The shell's clipboard on Win32: the clipboard's Unicode text.
#pragma once

#include <windows.h>

#include "shell/clipboard.h"

namespace lucidra::shell::win32 {

class Win32Clipboard final : public Clipboard {
 public:
  void set_owner(HWND owner) { owner_ = owner; }
  void read_text(std::function<void(std::optional<std::string>)> done) override;
  void write_text(const std::string& text) override;

 private:
  HWND owner_ = nullptr;
};

}  // namespace lucidra::shell::win32
