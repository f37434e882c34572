// The current user's roaming application-data folder (Windows' known folder; on Linux the XDG
// configuration folder). Nothing when the system names none; callers then use ".".
#pragma once

#include <filesystem>
#include <optional>

namespace lucidra::platform {

std::optional<std::filesystem::path> roaming_app_data_dir();

}  // namespace lucidra::platform
