// Which addresses the opener hands to the desktop's default handler.
#pragma once

#include <string_view>

namespace lucidra::shell {

// True for "http://", "https://", "mailto:" or "tel:" (letter case as written) followed by a
// letter, digit or underscore of any script and at least one further character. Everything
// else, "file:" and "javascript:" included, is refused.
bool openable_address(std::string_view url);

}  // namespace lucidra::shell
