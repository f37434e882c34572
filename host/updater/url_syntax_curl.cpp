/*
 * Parses a URL with libcurl's URL functions, reached through the table from open_curl, and returns
 * its scheme and the whole URL as libcurl writes it.
 */
#include "updater/url_syntax.h"

#include "updater/curl_library.h"

#include <memory>

namespace lucidra::updater {
namespace {

using Part = std::unique_ptr<char, void (*)(void*)>;

// A failed call gives a null Part, which the caller tests. The text belongs to libcurl's
// allocator, so the table's free releases it.
Part get_part(const CurlApi& api, CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (api.url_get(url, which, &text, 0) != CURLUE_OK) text = nullptr;
  return Part(text, api.free);
}

}  // namespace

std::expected<AbsoluteUrl, std::string> parse_absolute_url(std::string_view text) {
  auto library = open_curl();
  if (!library) return std::unexpected(library.error());
  const CurlApi& api = **library;
  std::unique_ptr<CURLU, void (*)(CURLU*)> url(api.url(), api.url_cleanup);
  if (!url) return std::unexpected("out of memory");
  // The flag also lets schemes parse that libcurl cannot transfer. Text without a scheme fails, as
  // no flag asks for a default or a guess.
  if (api.url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME) !=
      CURLUE_OK)
    return std::unexpected("not an absolute URL");
  auto scheme = get_part(api, url.get(), CURLUPART_SCHEME);
  auto normalised = get_part(api, url.get(), CURLUPART_URL);
  if (!scheme || !normalised) return std::unexpected("not an absolute URL");
  return AbsoluteUrl{scheme.get(), normalised.get()};
}

}  // namespace lucidra::updater
