/*
 * Works out from the lead byte how many bytes the first character takes, converts just those to
 * UTF-16 and looks the result up in the system's character types.
 */
#include <windows.h>

#include "shell/word_character.h"

namespace lucidra::shell {

std::optional<std::size_t> leading_word_character(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  // A stray continuation byte such as 0x80 also gets 2 here; MB_ERR_INVALID_CHARS makes the
  // conversion below reject it.
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (length > utf8.size()) return std::nullopt;
  wchar_t units[2];
  const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                        static_cast<int>(length), units, 2);
  if (count <= 0) return std::nullopt;
  if (count == 1 && units[0] == L'_') return length;
  WORD types[2] = {};
  if (!GetStringTypeW(CT_CTYPE1, units, count, types)) return std::nullopt;
  if (!(types[0] & (C1_ALPHA | C1_DIGIT))) return std::nullopt;
  return length;
}

}  // namespace lucidra::shell
