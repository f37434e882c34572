// Whether text starts with a letter, digit or underscore of any script. The character tables
// are the platform's: GLib's on Linux, the system's on Windows.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace lucidra::shell {

// The byte length of the first character when it is one, else nothing (also for invalid UTF-8).
std::optional<std::size_t> leading_word_character(std::string_view utf8);

}  // namespace lucidra::shell
