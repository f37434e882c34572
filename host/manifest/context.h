// The application context: everything the host knows about itself, compiled in and built once.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "manifest/asset_set.h"
#include "manifest/window_record.h"
#include "base/version.h"

namespace lucidra::manifest {

struct UpdateSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;  // Base64 of a minisign public-key file
};

struct AppContext {
  std::string product_name;
  base::Version version;
  std::string identifier;
  std::vector<WindowRecord> windows;
  const AssetSet* assets = nullptr;
  std::span<const std::uint8_t> window_icon_rgba;  // 32 × 32
  std::span<const std::uint8_t> tray_icon_png;     // 128 × 128
  std::vector<std::string> deep_link_schemes;
  UpdateSettings update;
  std::string bundle_type;
};

// Fails only on faulty compiled-in data (a bad version text or address).
std::expected<AppContext, std::string> build_context();

}  // namespace lucidra::manifest
