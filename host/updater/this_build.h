// This program's updater: its settings from the program's own update settings, and the Linux
// install step.
#pragma once

#include <string>
#include <vector>

#include "updater/updater.h"

namespace lucidra::updater {

// The target is the system this was built for, the architecture x86_64; the User-Agent names
// the updater with `version`.
UpdaterSettings program_settings(std::vector<std::string> endpoints, std::string pubkey,
                                 const std::string& version, std::string bundle_type);

// The install step on Linux: the verified executable replaces the program's own file (the one
// APPIMAGE names, else the running executable); after it the program restarts.
Installer own_file_installer();

}  // namespace lucidra::updater
