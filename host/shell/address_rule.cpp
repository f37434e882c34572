#include "shell/address_rule.h"

#include <glib.h>

#include <array>

namespace lucidra::shell {
namespace {

constexpr std::array<std::string_view, 4> kPrefixes{"http://", "https://", "mailto:", "tel:"};

}  // namespace

bool openable_address(std::string_view url) {
  for (auto prefix : kPrefixes) {
    if (!url.starts_with(prefix)) continue;
    auto rest = url.substr(prefix.size());
    if (rest.empty()) return false;
    gunichar first = g_utf8_get_char_validated(rest.data(), static_cast<gssize>(rest.size()));
    if (first == static_cast<gunichar>(-1) || first == static_cast<gunichar>(-2)) return false;
    if (first != '_' && !g_unichar_isalnum(first)) return false;
    auto first_length = static_cast<std::size_t>(g_utf8_next_char(rest.data()) - rest.data());
    return rest.size() > first_length;
  }
  return false;
}

}  // namespace lucidra::shell
