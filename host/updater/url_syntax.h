// Absolute URLs with a host: GLib's parser on Linux, WinHTTP's (the transport's own) on Windows.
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
