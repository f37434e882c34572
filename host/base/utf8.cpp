/*
 * Both functions step through the text with one shared helper, whose result is the distance to
 * move and whose sign says whether those bytes are well formed. Checking stops at the first
 * negative step; repair copies the good sequences and goes on past the bad ones.
 */
#include "base/utf8.h"

namespace lucidra::base {
namespace {

// Length of the well-formed sequence at s[i]; negated, the length of the maximal ill-formed
// subpart there.
int sequence_at(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  int need;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (int k = 1; k <= need; ++k) {
    // Text that ends early: E2 82 at the end returns -2, so one replacement covers both bytes.
    if (i + k >= s.size()) return -k;
    const auto b = static_cast<unsigned char>(s[i + k]);
    // The byte that does not fit is left out of the count and read again as a possible start: E2
    // 41 becomes U+FFFD, then "A".
    if (b < low || b > high) return -k;
    low = 0x80;
    high = 0xBF;
  }
  return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const int n = sequence_at(text, i);
    if (n < 0) return false;
    i += n;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const int n = sequence_at(bytes, i);
    if (n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      i += -n;
    }
  }
  return out;
}

}  // namespace lucidra::base
