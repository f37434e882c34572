// The files that register the program for a URL scheme on a Linux desktop: a desktop entry that
// handles x-scheme-handler/<scheme>, and its line in mimeapps.list.
#pragma once

#include <string>
#include <string_view>

namespace lucidra::platform {

// A desktop entry's Exec argument for `path`: quoted only when it holds a reserved character
// (Debian's xdg-open without a known desktop cannot start a quoted path), with the escapes of
// the Desktop Entry Specification.
std::string exec_argument(std::string_view path);

std::string url_handler_entry(std::string_view name, std::string_view executable,
                              std::string_view scheme);

// `existing` with "<mime type>=<desktop id>;" as the default in [Default Applications]; every
// other line and section stays as it was.
std::string with_default_application(std::string_view existing, std::string_view mime_type,
                                     std::string_view desktop_id);

}  // namespace lucidra::platform
