// Semantic versions (major.minor.patch with optional pre-release and build parts).
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace lucidra::base {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers after "-"
  std::string build;                     // after "+", ignored in comparisons

  std::string to_string() const;
};

std::expected<Version, std::string> parse_version(std::string_view text);

// Precedence as semantic versioning defines it: a pre-release sorts below its release.
std::strong_ordering compare(const Version& a, const Version& b);

}  // namespace lucidra::base
