// The release manifest that the release host serves, read strictly: wrong types, a member that
// occurs twice, an unreadable version or publication date make the whole manifest invalid.
#pragma once

#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/version.h"

namespace lucidra::updater {

struct PlatformEntry {
  std::string url;        // absolute URL of the installer
  std::string signature;  // Base64 of its minisign signature file
};

struct ReleaseManifest {
  base::Version version;
  std::string version_text;  // as read, without leading "v"s
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;  // RFC 3339
  // Either the per-platform entries or one entry for every platform.
  std::optional<std::map<std::string, PlatformEntry>> platforms;
  std::optional<PlatformEntry> everywhere;
  nlohmann::json raw;
};

std::expected<ReleaseManifest, std::string> parse_manifest(std::string_view body);

// The entry for the first of `keys` (in order) that the manifest offers.
std::expected<PlatformEntry, std::string> select_platform(const ReleaseManifest& manifest,
                                                          const std::vector<std::string>& keys);

}  // namespace lucidra::updater
