/*
 * Decodes the first character with GLib and measures its bytes once it proves alphanumeric or an
 * underscore.
 */
#include <glib.h>

#include "shell/word_character.h"

namespace lucidra::shell {

std::optional<std::size_t> leading_word_character(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  gunichar first = g_utf8_get_char_validated(utf8.data(), static_cast<gssize>(utf8.size()));
  // -1 marks invalid bytes, -2 a sequence cut short.
  if (first == static_cast<gunichar>(-1) || first == static_cast<gunichar>(-2)) return std::nullopt;
  if (first != '_' && !g_unichar_isalnum(first)) return std::nullopt;
  return static_cast<std::size_t>(g_utf8_next_char(utf8.data()) - utf8.data());
}

}  // namespace lucidra::shell
