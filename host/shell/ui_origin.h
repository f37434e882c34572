// The private origin the program's pages live at, whatever serves it: an address is of the
// origin when it is the origin itself or a path below it.
#pragma once

#include <string_view>

namespace lucidra::shell {

// A longer host that starts with the same text ("…localhost.example.com") is another origin.
bool is_at_origin(std::string_view uri, std::string_view origin);

}  // namespace lucidra::shell
