// Registering the program for a URL scheme for the current user, so that the system starts
// `executable` with the address as its argument.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace lucidra::platform {

// Windows: the four values under HKCU\Software\Classes\<scheme>. Linux: a per-user desktop
// entry that handles x-scheme-handler/<scheme>, made the default in mimeapps.list.
std::expected<void, std::string> register_url_scheme(std::string_view scheme,
                                                     std::string_view identifier,
                                                     const std::filesystem::path& executable);

}  // namespace lucidra::platform
