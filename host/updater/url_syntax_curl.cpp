#include "updater/url_syntax.h"

#include <curl/curl.h>

#include <memory>

namespace lucidra::updater {
namespace {

using Part = std::unique_ptr<char, decltype(&curl_free)>;

Part get_part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK) text = nullptr;
  return Part(text, curl_free);
}

}  // namespace

std::expected<AbsoluteUrl, std::string> parse_absolute_url(std::string_view text) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url) return std::unexpected("out of memory");
  if (curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME) !=
      CURLUE_OK)
    return std::unexpected("not an absolute URL");
  auto scheme = get_part(url.get(), CURLUPART_SCHEME);
  auto normalised = get_part(url.get(), CURLUPART_URL);
  if (!scheme || !normalised) return std::unexpected("not an absolute URL");
  return AbsoluteUrl{scheme.get(), normalised.get()};
}

}  // namespace lucidra::updater
