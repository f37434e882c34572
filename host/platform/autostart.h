// Starting the program when the user signs in to the desktop, for the current user only.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace lucidra::platform {

// Linux: an XDG autostart entry $XDG_CONFIG_HOME/autostart/<identifier>.desktop, enabled unless
// it says Hidden=true. Windows: the value <identifier> under
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run.
std::expected<bool, std::string> autostart_enabled(std::string_view identifier);

// Enabling writes the entry for `executable` over any earlier one (so it follows the latest
// install); disabling removes it, and succeeds when there is none.
std::expected<void, std::string> set_autostart(std::string_view identifier,
                                               const std::filesystem::path& executable,
                                               bool enabled);

}  // namespace lucidra::platform
