// The content security policy of every HTML page the program serves.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lucidra::manifest {

struct CspOrigins {
  std::string service;        // the web service's API and pages
  std::string connect_extra;  // further connect-src origins, blank-separated
  std::string frame;          // frame-src origins, blank-separated
};

// The seven directives in their fixed order, joined by "; ".
std::string compose_policy(const CspOrigins& origins);

// The policy with each hash source appended to script-src.
std::string with_script_hashes(std::string_view policy, std::span<const std::string_view> hashes);

}  // namespace lucidra::manifest
