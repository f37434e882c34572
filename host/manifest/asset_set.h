// The UI's files as compiled into the executable: Brotli-compressed bytes per path (stored as
// they are in the Windows build, which has no Brotli decoder; see asset_body.h), each HTML
// page with its final content security policy, and the order in which a request path is looked
// up. The asset packer writes it from the UI build and served_set.json.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace lucidra::manifest {

struct AssetEntry {
  std::string_view path;          // "/index.html", "/assets/index-….js", …
  std::string_view content_type;  // decided when the set was packed
  std::span<const std::uint8_t> compressed;
  std::string_view content_security_policy = {};  // HTML pages only
};

struct AssetSet {
  std::span<const AssetEntry> entries;
  // Paths tried in order; "{path}" stands for the request's decoded path without a final "/".
  std::span<const std::string_view> lookup;

  const AssetEntry* find(std::string_view path) const;
};

// The set packed from the UI build (generated at build time).
const AssetSet& embedded_asset_set();

// The 32 × 32 RGBA window icon taken from the icon set at build time.
std::span<const std::uint8_t> embedded_window_icon_rgba();

// The tray's 128 × 128 icon, the icon set's PNG file as it is.
std::span<const std::uint8_t> embedded_tray_icon_png();

}  // namespace lucidra::manifest
