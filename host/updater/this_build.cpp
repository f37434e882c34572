/*
 * Combines the caller's values with the system chosen at compile time into the updater's settings,
 * and makes the install step for the program's own file. Timeouts and size limits keep the
 * defaults of UpdaterSettings.
 */
#include "updater/this_build.h"

#include "platform/executable_file.h"

namespace lucidra::updater {

UpdaterSettings program_settings(std::vector<std::string> endpoints, std::string pubkey,
                                 const std::string& version, std::string bundle_type) {
  UpdaterSettings settings;
  settings.endpoints = std::move(endpoints);
  settings.pubkey = std::move(pubkey);
  settings.current_version = version;
#ifdef _WIN32
  settings.target = "windows";
#else
  settings.target = "linux";
#endif
  settings.arch = "x86_64";
  settings.bundle_type = std::move(bundle_type);
  settings.user_agent = "lucidra-desktop-updater/" + version;
  return settings;
}

Installer own_file_installer() {
  return [](const VerifiedDownload& download) -> std::expected<void, std::string> {
    // Looked up when the install runs, not when the installer is made, so a failed lookup becomes
    // the install's error.
    auto file = platform::own_executable_file();
    if (!file) return std::unexpected(file.error());
    return replace_executable_installer(*file)(download);
  };
}

}  // namespace lucidra::updater
