// Whole-file reading and replacement with the operating system's error texts, which read
// "<description> (os error <number>)".
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace lucidra::platform {

// Reads a regular file only: a folder, a named pipe or a device is refused at once (never
// waited on) with not_regular_file_text.
std::expected<std::string, std::string> read_file(const std::filesystem::path& path);

// "<path> is a folder, not a regular file"; without a kind, "<path> is not a regular file".
inline std::string not_regular_file_text(std::string_view path, std::string_view kind) {
  if (kind.empty()) return std::string(path) + " is not a regular file";
  return std::string(path) + " is " + std::string(kind) + ", not a regular file";
}

// Writes the content to a new file in the same folder, flushes it to disk and renames it over
// `path`, so a failure at any step leaves the previous file untouched.
std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                              std::string_view content);

}  // namespace lucidra::platform
