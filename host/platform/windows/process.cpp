#include "platform/process.h"

#include <windows.h>

#include "platform/executable_file.h"
#include "platform/windows/os_text.h"

namespace lucidra::platform {

// Windows cannot replace a process image: the fresh start is a new process with the same
// command line, and this one ends at once, its handles (the single-instance mutex among them)
// closed by the system.
std::expected<void, std::string> restart_process() {
  auto executable = own_executable_file();
  if (!executable) return std::unexpected(executable.error());
  std::wstring command_line = GetCommandLineW();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(executable->c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process))
    return std::unexpected("cannot start the program again: " + os_error_text(GetLastError()));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ExitProcess(0);
}

}  // namespace lucidra::platform
