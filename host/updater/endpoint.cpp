/*
 * Turns an endpoint template into an https address. The template is scanned once from left to
 * right: each recognised placeholder is swapped for its value, and other text is copied as it
 * stands. Parsing comes after filling, so a bad template and a bad value are caught by the same
 * check, and the error quotes the filled text.
 */
#include "updater/endpoint.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "updater/url_syntax.h"

namespace lucidra::updater {
namespace {

std::string percent_encode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: isalnum is undefined for most negative values, and the shift would
  // index outside `hex`. A plus sign, 0x2B, gives %2B.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Length of an opening or closing brace pair at `pos` ("{{" or "%7B%7B"), or 0.
std::size_t braces_at(std::string_view s, std::size_t pos, char brace, std::string_view encoded) {
  if (s.substr(pos, 2) == std::string(2, brace)) return 2;
  const std::string twice = std::string(encoded) + std::string(encoded);
  // Ignoring case lets %7b match too. Both braces must be written the same way, so one plain and
  // one encoded brace do not count as a pair.
  if (equals_ignoring_case(s.substr(pos, twice.size()), twice)) return twice.size();
  return 0;
}

std::string fill_placeholders(std::string_view s, const EndpointValues& values) {
  const std::pair<std::string_view, std::string> names[] = {
      {"current_version", percent_encode(values.current_version)},
      {"target", values.target},
      {"arch", values.arch},
      {"bundle_type", values.bundle_type}};
  std::string out;
  for (std::size_t pos = 0; pos < s.size();) {
    if (std::size_t open = braces_at(s, pos, '{', "%7B")) {
      bool replaced = false;
      for (const auto& [name, value] : names) {
        if (s.substr(pos + open, name.size()) != name) continue;
        if (std::size_t close = braces_at(s, pos + open + name.size(), '}', "%7D")) {
          out += value;
          pos += open + name.size() + close;
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
    }
    // An unknown name or a missing closing pair costs one character, and the scan goes on from the
    // next: in {{{target}} the first brace is copied, and the placeholder then matches at position
    // 1.
    out += s[pos++];
  }
  return out;
}

}  // namespace

std::expected<std::string, std::string> resolve_endpoint(std::string_view endpoint,
                                                         const EndpointValues& values) {
  const std::string filled = fill_placeholders(endpoint, values);
  auto url = parse_absolute_url(filled);
  if (!url)
    return std::unexpected("the update endpoint '" + filled + "' is not a valid URL: " + url.error());
  if (url->scheme != "https")
    return std::unexpected("the update endpoint '" + filled + "' is not an https address");
  return url->text;
}

}  // namespace lucidra::updater
