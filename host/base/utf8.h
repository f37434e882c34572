// Checking and repairing UTF-8 text from outside (files, request paths).
#pragma once

#include <string>
#include <string_view>

namespace lucidra::base {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The text with each ill-formed part replaced by U+FFFD, one per maximal ill-formed subpart.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace lucidra::base
