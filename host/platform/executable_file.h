// The program's own executable file, and replacing it with a newer build in place.
#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace lucidra::platform {

// The file to replace on an update: the one APPIMAGE names when set (the running image is a
// mount of it), else the running executable.
std::expected<std::filesystem::path, std::string> own_executable_file();

// Writes `content` to a new file beside `path` with the mode of `path`, flushes it and renames
// it over `path` in one step. Fails with a clear text when the user may not write there; the
// old file then stays as it was and no temporary file is left.
std::expected<void, std::string> replace_executable(const std::filesystem::path& path,
                                                    std::span<const unsigned char> content);

}  // namespace lucidra::platform
