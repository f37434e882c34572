#include "manifest/asset_set.h"

namespace lucidra::manifest {

const AssetEntry* AssetSet::find(std::string_view path) const {
  for (const auto& e : entries)
    if (e.path == path) return &e;
  return nullptr;
}

std::span<const std::string_view> AssetSet::inline_hashes(std::string_view page) const {
  for (const auto& p : page_hashes)
    if (p.page == page) return p.hashes;
  return {};
}

}  // namespace lucidra::manifest
