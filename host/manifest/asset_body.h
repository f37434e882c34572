// An entry's bytes as served. The Linux build packs them Brotli-compressed; the Windows build,
// which has no Brotli decoder, packs them as they are. The program links one of the two.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace lucidra::manifest {

// Fails with "asset data is corrupt" for a broken entry.
std::expected<std::string, std::string> unpack_asset_body(std::span<const std::uint8_t> packed);

}  // namespace lucidra::manifest
