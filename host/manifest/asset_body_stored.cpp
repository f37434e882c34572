/*
 * Copies the packed bytes unchanged, so this variant never reports an error.
 */
#include "manifest/asset_body.h"

namespace lucidra::manifest {

std::expected<std::string, std::string> unpack_asset_body(std::span<const std::uint8_t> packed) {
  return std::string(packed.begin(), packed.end());
}

}  // namespace lucidra::manifest
