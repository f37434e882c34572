// Splitting text at a separator.
#pragma once

#include <string_view>
#include <vector>

namespace lucidra::base {

// The pieces between the separators, empty ones included; a separator at the very end ends the
// last piece and starts none (so lines of a file that ends in "\n" come out whole).
std::vector<std::string_view> split(std::string_view text, char separator);

}  // namespace lucidra::base
