// Paths and UTF-8 text: the program's text is UTF-8 everywhere, while a narrow path on Windows
// would be read in the system's code page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lucidra::updater {

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace lucidra::updater
