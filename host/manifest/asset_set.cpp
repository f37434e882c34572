/*
 * Scans the entries in order for an exact path; null means none.
 */
#include "manifest/asset_set.h"

namespace lucidra::manifest {

const AssetEntry* AssetSet::find(std::string_view path) const {
  for (const auto& e : entries)
    if (e.path == path) return &e;
  return nullptr;
}

}  // namespace lucidra::manifest
