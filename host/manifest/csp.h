// The content security policy of the program's HTML pages, composed once when the UI is packed
// from the directives of served_set.json, the build's origins and the page's script hashes.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lucidra::manifest {

struct PolicyValues {
  std::string service;        // {service}: the web service's API and pages
  std::string connect_extra;  // {connect-extra}: further connect-src origins, blank-separated
  std::string frame;          // {frame}: frame-src origins, blank-separated
  std::vector<std::string> script_hashes;  // {script-hashes}: 'sha256-…' sources
};

// `directives` is an array of [name, source…]; each placeholder source stands for its words,
// possibly none. The directives keep their order, joined by "; ".
std::expected<std::string, std::string> compose_policy(const nlohmann::json& directives,
                                                       const PolicyValues& values);

}  // namespace lucidra::manifest
