/*
 * Gathers the updater's settings in one value, with the target fixed when the program is compiled.
 */
#include "updater/program_settings.h"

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
  // version is used a second time here, so it is copied above, not moved; "1.4.0" gives
  // "lucidra-desktop-updater/1.4.0".
  settings.user_agent = "lucidra-desktop-updater/" + version;
  return settings;
}

}  // namespace lucidra::updater
