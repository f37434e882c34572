// The value <identifier> under HKEY_CURRENT_USER\...\CurrentVersion\Run, which the shell reads
// when the user signs in; its data is the quoted executable path.
#include "platform/autostart.h"

#include <windows.h>

#include "platform/windows/os_text.h"

namespace lucidra::platform {
namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The registry functions return their error code instead of setting the last error, so the status
// is passed in.
std::string failure(const char* action, std::string_view identifier, LSTATUS status) {
  return std::string(action) + " HKEY_CURRENT_USER\\" + to_utf8(kRunKey) + "\\" +
         std::string(identifier) + ": " + os_error_text(static_cast<DWORD>(status));
}

}  // namespace

std::expected<bool, std::string> autostart_enabled(std::string_view identifier) {
  const std::wstring name = to_wide(identifier);
  // Whether the value is there is all that counts; its data is ours to rewrite.
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), RRF_RT_ANY,
                                      nullptr, nullptr, nullptr);
  // A missing Run key gives the same code as a missing value, so both mean that autostart is off.
  if (status == ERROR_FILE_NOT_FOUND) return false;
  if (status != ERROR_SUCCESS) return std::unexpected(failure("read", identifier, status));
  return true;
}

std::expected<void, std::string> set_autostart(std::string_view identifier,
                                               const std::filesystem::path& executable,
                                               bool enabled) {
  const std::wstring name = to_wide(identifier);
  if (!enabled) {
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, name.c_str());
    // A value that is already absent counts as removed, so switching autostart off twice succeeds.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
      return std::unexpected(failure("remove", identifier, status));
    return {};
  }
  // The quotes keep a path with spaces in one piece; the start argument stays outside them, so
  // that it arrives as an argument of its own.
  const std::wstring command = L"\"" + ordinary_path(executable.wstring()) + L"\" " +
                               to_wide(std::string(kTrayStartArgument));
  // The size is in bytes and includes the terminating NUL that REG_SZ data needs: a command of 30
  // characters gives 31 * 2 = 62.
  const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
  // Creates the key when it is missing and overwrites an earlier value, so enabling again records
  // the current executable path.
  const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), REG_SZ,
                                         command.c_str(), bytes);
  if (status != ERROR_SUCCESS) return std::unexpected(failure("write", identifier, status));
  return {};
}

}  // namespace lucidra::platform
