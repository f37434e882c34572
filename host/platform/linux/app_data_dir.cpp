#include "platform/app_data_dir.h"

#include <cstdlib>

namespace lucidra::platform {
namespace {

// The XDG rules ignore relative values: they would depend on the current directory.
std::optional<std::filesystem::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> roaming_app_data_dir() {
  if (auto config_home = absolute_env("XDG_CONFIG_HOME")) return config_home;
  if (auto home = absolute_env("HOME")) return *home / ".config";
  return std::nullopt;
}

}  // namespace lucidra::platform
