// Text conversions at the Win32 boundary: UTF-8 inside the program, UTF-16 in the API, and the
// system's error descriptions in the form "<description> (os error <number>)".
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace lucidra::platform {

std::string to_utf8(std::wstring_view text);
std::wstring to_wide(std::string_view text);
std::string os_error_text(DWORD error);

// The path without the extended-length prefix, as the shell starts programs:
// "\\?\C:\x" is "C:\x", "\\?\UNC\h\s" is "\\h\s".
std::wstring ordinary_path(std::wstring path);

}  // namespace lucidra::platform
