// Answers every request of a window to the UI origin from the embedded asset set.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "manifest/asset_set.h"

namespace lucidra::manifest {

struct AssetResponse {
  std::string body;
  std::string content_type;
  std::optional<std::string> content_security_policy;  // set on HTML pages only
};

// `path` is the request address's path (query and fragment are stripped here too).
// Fails with "asset not found", or with a decompression error for a broken entry.
std::expected<AssetResponse, std::string> serve_asset(const AssetSet& set, std::string_view path);

// Percent-decodes, turning invalid UTF-8 into U+FFFD replacement characters.
std::string percent_decode_lossy(std::string_view text);

}  // namespace lucidra::manifest
