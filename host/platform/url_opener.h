// Hands an address to the desktop's default handler (the browser for web addresses).
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace lucidra::platform {

std::expected<void, std::string> open_in_default_handler(std::string_view url);

}  // namespace lucidra::platform
