// A new, empty folder of the program's own under the system's temporary folder.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace lucidra::updater {

// Never reuses an existing folder: a folder made by someone else could hold links.
std::expected<std::filesystem::path, std::string> make_temp_dir(
    const std::filesystem::path& parent = std::filesystem::temp_directory_path());

}  // namespace lucidra::updater
