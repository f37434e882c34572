// The updater's settings from the program's own update settings and version.
#pragma once

#include <string>
#include <vector>

#include "updater/updater.h"

namespace lucidra::updater {

// The target is the system this was built for, the architecture x86_64; the User-Agent names
// the updater with `version`.
UpdaterSettings program_settings(std::vector<std::string> endpoints, std::string pubkey,
                                 const std::string& version, std::string bundle_type);

}  // namespace lucidra::updater
