// The UI's files as compiled into the executable: Brotli-compressed bytes per path, plus the
// script hashes the content security policy needs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace lucidra::manifest {

struct AssetEntry {
  std::string_view path;          // "/index.html", "/assets/index-….js", …
  std::string_view content_type;  // decided when the set was packed
  std::span<const std::uint8_t> compressed;
};

struct PageScriptHashes {
  std::string_view page;                       // an HTML entry's path
  std::span<const std::string_view> hashes;    // 'sha256-…' of its inline scripts
};

struct AssetSet {
  std::span<const AssetEntry> entries;
  std::span<const std::string_view> script_hashes;  // 'sha256-…' of every script file
  std::span<const PageScriptHashes> page_hashes;

  const AssetEntry* find(std::string_view path) const;
  std::span<const std::string_view> inline_hashes(std::string_view page) const;
};

// The set packed from the UI build (generated at build time).
const AssetSet& embedded_asset_set();

// The 32 × 32 RGBA window icon taken from the icon set at build time.
std::span<const std::uint8_t> embedded_window_icon_rgba();

}  // namespace lucidra::manifest
