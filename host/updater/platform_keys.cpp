/*
 * Joins the parts with hyphens: "linux", "x86_64" and "appimage" give "linux-x86_64-appimage",
 * then "linux-x86_64", the order in which select_platform tries them.
 */
#include "updater/platform_keys.h"

namespace lucidra::updater {

std::vector<std::string> platform_keys(std::string_view target, std::string_view arch,
                                       std::string_view bundle_type) {
  std::string general = std::string(target) + "-" + std::string(arch);
  if (bundle_type.empty() || bundle_type == "unknown") return {general};
  return {general + "-" + std::string(bundle_type), general};
}

}  // namespace lucidra::updater
