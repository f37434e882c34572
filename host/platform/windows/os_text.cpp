/*
 * Converts text between UTF-8 and UTF-16 and puts system error codes into words. Both conversions
 * call the API twice, first to measure and then to fill, and with flags of 0 they replace
 * malformed input rather than refuse it.
 */
#include "platform/windows/os_text.h"

namespace lucidra::platform {

std::string to_utf8(std::wstring_view text) {
  // The API treats a length of zero as an error, so empty text is answered here.
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring to_wide(std::string_view text) {
  if (text.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string os_error_text(DWORD error) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer and writes its address through the cast pointer; LocalFree
  // releases it. Inserts such as %1 stay as they are, since no arguments are given for them.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring description = length ? std::wstring(buffer, length) : L"Unknown error";
  if (buffer) LocalFree(buffer);
  // System messages end in a line break.
  while (!description.empty() &&
         (description.back() == L'\n' || description.back() == L'\r' || description.back() == L' '))
    description.pop_back();
  // On an English system, code 5 becomes "Access is denied. (os error 5)".
  return to_utf8(description) + " (os error " + std::to_string(error) + ")";
}

std::wstring ordinary_path(std::wstring path) {
  // Tested first because the shorter prefix matches these paths too and would leave "UNC\h\s".
  if (path.starts_with(LR"(\\?\UNC\)")) return LR"(\\)" + path.substr(8);
  if (path.starts_with(LR"(\\?\)")) return path.substr(4);
  return path;
}

}  // namespace lucidra::platform
