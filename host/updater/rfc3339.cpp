/*
 * Checks a date-time from left to right with one shared position, which number() and literal()
 * move past what they accept. The text is valid only if the offset ends exactly at its end.
 */
#include "updater/rfc3339.h"

namespace lucidra::updater {
namespace {

// Reads exactly `digits` decimal digits at `pos`, moving past them.
bool number(std::string_view s, std::size_t& pos, int digits, int& out) {
  if (pos + static_cast<std::size_t>(digits) > s.size()) return false;
  out = 0;
  for (int i = 0; i < digits; ++i, ++pos) {
    if (s[pos] < '0' || s[pos] > '9') return false;
    out = out * 10 + (s[pos] - '0');
  }
  return true;
}

// On a mismatch pos stays put, which lets the caller test for an optional ".".
bool literal(std::string_view s, std::size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

bool is_rfc3339_date_time(std::string_view s) {
  std::size_t pos = 0;
  int year, month, day, hour, minute, second;
  if (!number(s, pos, 4, year) || !literal(s, pos, '-') || !number(s, pos, 2, month) ||
      !literal(s, pos, '-') || !number(s, pos, 2, day))
    return false;
  // The month is checked before days_in_month uses it as an index.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return false;
  if (pos >= s.size() || (s[pos] != 'T' && s[pos] != 't')) return false;
  ++pos;
  if (!number(s, pos, 2, hour) || !literal(s, pos, ':') || !number(s, pos, 2, minute) ||
      !literal(s, pos, ':') || !number(s, pos, 2, second))
    return false;
  // Second 60 is accepted in any minute, not just at 23:59.
  if (hour > 23 || minute > 59 || second > 60) return false;
  if (literal(s, pos, '.')) {
    // A "." needs at least one digit after it, with no upper limit on their number.
    const std::size_t first = pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    if (pos == first) return false;
  }
  // "Z" must be the last character.
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) return pos + 1 == s.size();
  if (pos >= s.size() || (s[pos] != '+' && s[pos] != '-')) return false;
  ++pos;
  int offset_hour, offset_minute;
  if (!number(s, pos, 2, offset_hour) || !literal(s, pos, ':') || !number(s, pos, 2, offset_minute))
    return false;
  return offset_hour <= 23 && offset_minute <= 59 && pos == s.size();
}

}  // namespace lucidra::updater
