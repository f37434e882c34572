/*
 * Accepts an address by its prefix and the first characters after it.
 */
#include "shell/address_rule.h"

#include <array>

#include "shell/word_character.h"

namespace lucidra::shell {
namespace {

constexpr std::array<std::string_view, 4> kPrefixes{"http://", "https://", "mailto:", "tel:"};

}  // namespace

bool openable_address(std::string_view url) {
  for (auto prefix : kPrefixes) {
    if (!url.starts_with(prefix)) continue;
    auto rest = url.substr(prefix.size());
    auto first_length = leading_word_character(rest);
    // "tel:1" has nothing after its first character and is refused; "tel:12" passes.
    return first_length && rest.size() > *first_length;
  }
  return false;
}

}  // namespace lucidra::shell
