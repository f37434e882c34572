#include "platform/executable_file.h"

#include <windows.h>

#include <fstream>

#include "platform/windows/os_text.h"

namespace lucidra::platform {

std::expected<std::filesystem::path, std::string> own_executable_file() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::unexpected("cannot name the program's file: " + os_error_text(GetLastError()));
    if (n < path.size()) {
      path.resize(n);
      return std::filesystem::path(path);
    }
    path.resize(path.size() * 2);
  }
}

// A running executable may be renamed but not overwritten: the new content goes to a file
// beside it, the old file steps aside, the new one takes its name, and the old one is removed
// when nothing runs it any more.
std::expected<void, std::string> replace_executable(const std::filesystem::path& path,
                                                    std::span<const unsigned char> content) {
  const std::filesystem::path fresh = path.wstring() + L".new";
  const std::filesystem::path old = path.wstring() + L".old";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      out.close();
      DeleteFileW(fresh.c_str());
      return std::unexpected("cannot write " + to_utf8(fresh.wstring()) + ": the folder is not writable");
    }
  }
  DeleteFileW(old.c_str());
  if (!MoveFileExW(path.c_str(), old.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = GetLastError();
    DeleteFileW(fresh.c_str());
    return std::unexpected("cannot replace " + to_utf8(path.wstring()) + ": " + os_error_text(error));
  }
  if (!MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    MoveFileExW(old.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    DeleteFileW(fresh.c_str());
    return std::unexpected("cannot replace " + to_utf8(path.wstring()) + ": " + os_error_text(error));
  }
  if (!DeleteFileW(old.c_str())) MoveFileExW(old.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return {};
}

}  // namespace lucidra::platform
