#include "updater/this_build.h"

#include "build_settings.h"
#include "platform/executable_file.h"

namespace lucidra::updater {

UpdaterSettings this_build_settings() {
  UpdaterSettings settings;
  settings.endpoints = {build::update_endpoint};
  settings.pubkey = build::update_pubkey;
  settings.current_version = build::version;
#ifdef _WIN32
  settings.target = "windows";
#else
  settings.target = "linux";
#endif
  settings.arch = "x86_64";
  settings.bundle_type = build::bundle_type;
  settings.user_agent = std::string("lucidra-desktop-updater/") + build::version;
  return settings;
}

Installer own_file_installer() {
  return [](const VerifiedDownload& download) -> std::expected<void, std::string> {
    auto file = platform::own_executable_file();
    if (!file) return std::unexpected(file.error());
    return replace_executable_installer(*file)(download);
  };
}

}  // namespace lucidra::updater
