// Starting the program when the user signs in to the desktop, for the current user only.
#pragma once

#include <algorithm>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace lucidra::platform {

// The argument the start at sign-in passes: the program waits in the tray with its panel hidden.
inline constexpr std::string_view kTrayStartArgument = "--in-tray";

// Whether a command line (the program path first) is that of a start in the tray.
inline bool is_tray_start(std::span<const std::string> arguments) {
  return arguments.size() > 1 &&
         std::find(arguments.begin() + 1, arguments.end(), kTrayStartArgument) != arguments.end();
}

// Linux: an XDG autostart entry $XDG_CONFIG_HOME/autostart/<identifier>.desktop, enabled unless
// it says Hidden=true. Windows: the value <identifier> under
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run.
std::expected<bool, std::string> autostart_enabled(std::string_view identifier);

// Enabling writes the entry for `executable`, started with kTrayStartArgument, over any earlier one (so it follows the latest
// install); disabling removes it, and succeeds when there is none.
std::expected<void, std::string> set_autostart(std::string_view identifier,
                                               const std::filesystem::path& executable,
                                               bool enabled);

}  // namespace lucidra::platform
