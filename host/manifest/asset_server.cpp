/*
 * Turns a request path into a name, tries it in each lookup pattern of the set until an entry
 * matches, and unpacks that entry into a response. A missing entry and a body that cannot be
 * unpacked both come back as errors.
 */
#include "manifest/asset_server.h"

#include "base/utf8.h"
#include "manifest/asset_body.h"

namespace lucidra::manifest {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both hex digits must be present, otherwise the sign stays as text: "%41" gives 4 * 16 + 1 =
    // 65, "A", while "%4" at the end is kept.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return base::to_valid_utf8(bytes);
}

std::expected<AssetResponse, std::string> serve_asset(const AssetSet& set, std::string_view path) {
  // Cutting comes before decoding, so an escaped "%3F" stays part of the name.
  path = path.substr(0, path.find_first_of("?#"));
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string name = percent_decode_lossy(path);
  if (!name.starts_with('/')) name.insert(0, "/");
  if (name == "/") name = "/index.html";

  const AssetEntry* entry = nullptr;
  for (std::string_view pattern : set.lookup) {
    std::string key(pattern);
    if (auto at = key.find("{path}"); at != std::string::npos) key.replace(at, 6, name);
    if ((entry = set.find(key))) break;
  }
  if (!entry) return std::unexpected(std::string("asset not found"));

  auto body = unpack_asset_body(entry->compressed);
  if (!body) return std::unexpected(body.error());

  AssetResponse response{std::move(*body), std::string(entry->content_type), std::nullopt};
  if (!entry->content_security_policy.empty())
    response.content_security_policy = std::string(entry->content_security_policy);
  return response;
}

}  // namespace lucidra::manifest
