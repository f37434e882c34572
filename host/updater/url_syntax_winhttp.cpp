#include "updater/url_syntax.h"

#include <windows.h>
// clang-format off
#include <winhttp.h>
// clang-format on

#include "platform/windows/os_text.h"

namespace lucidra::updater {

// WinHTTP knows only http and https; any other scheme is refused here already.
std::expected<AbsoluteUrl, std::string> parse_absolute_url(std::string_view text) {
  const std::wstring wide = platform::to_wide(text);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  if (wide.empty() || !WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts) ||
      parts.dwHostNameLength == 0)
    return std::unexpected("not an absolute URL");
  return AbsoluteUrl{parts.nScheme == INTERNET_SCHEME_HTTPS ? "https" : "http", std::string(text)};
}

}  // namespace lucidra::updater
