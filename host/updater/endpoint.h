// Release-manifest endpoints: placeholders filled in, and only https addresses let through.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace lucidra::updater {

struct EndpointValues {
  std::string current_version;
  std::string target;
  std::string arch;
  std::string bundle_type;
};

// Replaces {{current_version}}, {{target}}, {{arch}} and {{bundle_type}}, also written with
// %7B/%7D for the braces, and gives the normalised URL; fails unless it is an https URL.
std::expected<std::string, std::string> resolve_endpoint(std::string_view endpoint,
                                                         const EndpointValues& values);

}  // namespace lucidra::updater
