// The private origin every page of the program lives at. WebKitGTK cannot serve http itself,
// so the pages come from a custom scheme.
#pragma once

#include <string_view>

#include "shell/ui_origin.h"

namespace lucidra::shell::gtk {

inline constexpr const char* ui_scheme = "lucidra-ui";
inline constexpr const char* ui_origin = "lucidra-ui://localhost";

inline bool is_ui_origin(std::string_view uri) { return is_at_origin(uri, ui_origin); }

}  // namespace lucidra::shell::gtk
