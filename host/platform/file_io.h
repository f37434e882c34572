// Whole-file reading and replacement with the operating system's error texts, which read
// "<description> (os error <number>)".
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace lucidra::platform {

std::expected<std::string, std::string> read_file(const std::filesystem::path& path);

// Writes the content to a new file in the same folder, flushes it to disk and renames it over
// `path`, so a failure at any step leaves the previous file untouched.
std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                              std::string_view content);

}  // namespace lucidra::platform
