// The desktop entries the program writes for itself on a Linux desktop: the one that handles
// x-scheme-handler/<scheme> with its line in mimeapps.list, and the autostart entry.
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

// The XDG autostart entry that starts `executable` with `tray_argument` when the user signs in.
std::string autostart_entry(std::string_view name, std::string_view icon,
                            std::string_view executable, std::string_view tray_argument);

// Whether an autostart entry's text leaves it in force: the desktop skips an entry whose
// [Desktop Entry] group says Hidden=true.
bool autostart_entry_active(std::string_view entry);

// `existing` with "<mime type>=<desktop id>;" as the default in [Default Applications]; every
// other line and section stays as it was.
std::string with_default_application(std::string_view existing, std::string_view mime_type,
                                     std::string_view desktop_id);

}  // namespace lucidra::platform
