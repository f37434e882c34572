// The private origin every page of the program lives at on Windows. WebView2 serves no custom
// scheme with a secure context, so the pages come from an http address of the reserved
// "localhost" domain, answered inside the program and never sent to the network.
#pragma once

#include <string>
#include <string_view>

#include "shell/ui_origin.h"

namespace lucidra::shell::win32 {

inline constexpr std::string_view ui_origin = "http://lucidra.localhost";

inline bool is_ui_origin(std::string_view uri) { return is_at_origin(uri, ui_origin); }

// The path part of an address of the UI origin ("/" for the origin alone).
std::string ui_path(std::string_view uri);

}  // namespace lucidra::shell::win32
