// The platform keys a build looks for in a release manifest, most specific first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lucidra::updater {

// "<target>-<arch>-<bundle type>", then "<target>-<arch>"; an unknown (or empty) bundle type
// gives only the second.
std::vector<std::string> platform_keys(std::string_view target, std::string_view arch,
                                       std::string_view bundle_type);

}  // namespace lucidra::updater
