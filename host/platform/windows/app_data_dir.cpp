/*
 * Asks the shell for the user's roaming application data folder and copies the path out of the
 * shell's buffer; a failed lookup gives nothing.
 */
#include "platform/app_data_dir.h"

#include <shlobj.h>

namespace lucidra::platform {

std::optional<std::filesystem::path> roaming_app_data_dir() {
  PWSTR folder = nullptr;
  HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder);
  std::optional<std::filesystem::path> path;
  if (SUCCEEDED(result) && folder) path = std::filesystem::path(folder);
  CoTaskMemFree(folder);  // also required after a failure
  return path;
}

}  // namespace lucidra::platform
