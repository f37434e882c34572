#include "platform/command_line.h"

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "platform/windows/os_text.h"

namespace lucidra::platform {

std::vector<std::string> command_line_arguments() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) return {};
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) result.push_back(to_utf8(arguments[i]));
  LocalFree(arguments);
  return result;
}

std::string current_directory_text() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring directory(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, directory.data());
  // Zero is a failure; a length beyond the buffer means the directory changed meanwhile.
  if (length == 0 || length >= size) return {};
  directory.resize(length);
  // An unpaired surrogate is not Unicode: refused here rather than replaced.
  const int bytes =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, directory.data(),
                          static_cast<int>(directory.size()), nullptr, 0, nullptr, nullptr);
  if (bytes == 0) return {};
  return to_utf8(directory);
}

}  // namespace lucidra::platform
