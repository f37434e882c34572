#include "platform/installer_start.h"

#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on

#include <cstdlib>

#include "platform/windows/os_text.h"

namespace lucidra::platform {

std::expected<void, std::string> start_installer_and_exit(const std::string& program,
                                                          const std::string& parameters) {
  const std::wstring file = to_wide(program);
  const std::wstring args = to_wide(parameters);
  const HINSTANCE started =
      ShellExecuteW(nullptr, L"open", file.c_str(), args.c_str(), nullptr, SW_SHOWNORMAL);
  // Values up to 32 are error codes.
  if (reinterpret_cast<INT_PTR>(started) <= 32)
    return std::unexpected("the installer could not be started: " + os_error_text(GetLastError()));
  // The installer replaces this program's files: nothing of this process may hold them.
  std::_Exit(0);
}

}  // namespace lucidra::platform
