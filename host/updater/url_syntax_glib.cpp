#include "updater/url_syntax.h"

#include <glib.h>

#include <memory>

namespace lucidra::updater {

// GLib's parser, not libcurl's: the program itself never loads libcurl, whose TLS libraries
// could not be unloaded again (its transfers run in a child, http_fetch_child.h). Both follow
// RFC 3986; the scheme and host come out in lower case, the rest as written.
std::expected<AbsoluteUrl, std::string> parse_absolute_url(std::string_view text) {
  const std::string copy(text);
  GError* error = nullptr;
  std::unique_ptr<GUri, void (*)(GUri*)> url(
      g_uri_parse(copy.c_str(), GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE),
                  &error),
      g_uri_unref);
  if (!url) {
    g_error_free(error);
    return std::unexpected("not an absolute URL");
  }
  const char* host = g_uri_get_host(url.get());
  if (!host || !*host) return std::unexpected("not an absolute URL");
  std::unique_ptr<char, void (*)(gpointer)> normalised(g_uri_to_string(url.get()), g_free);
  return AbsoluteUrl{g_uri_get_scheme(url.get()), normalised.get()};
}

}  // namespace lucidra::updater
