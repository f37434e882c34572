// Absolute URLs as the transport reads them: libcurl's parser on Linux, WinHTTP's on Windows,
// so an address that passes here is one the transport can send.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace lucidra::updater {

struct AbsoluteUrl {
  std::string scheme;  // in lower case
  std::string text;    // the form the transport sends
};

// Fails unless `text` is an absolute URL with a host.
std::expected<AbsoluteUrl, std::string> parse_absolute_url(std::string_view text);

}  // namespace lucidra::updater
