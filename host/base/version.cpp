/*
 * Reads version text into numbers and identifiers, writes it back and ranks two versions. Parsing
 * peels the text from the right: the build part first, then the pre-release, which leaves the
 * three core numbers. It refuses leading zeros in numeric pre-release identifiers, and comparison
 * relies on that to rank them by length without converting them.
 */
#include "base/version.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace lucidra::base {
namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool valid_identifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

std::expected<std::uint64_t, std::string> parse_number(std::string_view s, std::string_view whole) {
  // "0" passes, "01" does not.
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0'))
    return std::unexpected("invalid version '" + std::string(whole) + "'");
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // The text is known to be all digits by now, so what fails here is a value beyond 64 bits.
  if (ec != std::errc{} || end != s.data() + s.size())
    return std::unexpected("version number too large in '" + std::string(whole) + "'");
  return n;
}

// A separator at the end yields a last empty part, so "1.2." gives three parts and is then refused
// for the empty one.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto pos = s.find(sep);
    parts.push_back(s.substr(0, pos));
    if (pos == std::string_view::npos) return parts;
    s.remove_prefix(pos + 1);
  }
}

}  // namespace

std::expected<Version, std::string> parse_version(std::string_view text) {
  const std::string_view whole = text;
  const std::string invalid = "invalid version '" + std::string(whole) + "'";
  Version v;
  // The build part goes first because it may hold a "-" itself: "1.0.0+a-b" has no pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    for (auto id : split(v.build, '.'))
      if (!valid_identifier(id)) return std::unexpected(invalid);
    text = text.substr(0, plus);
  }
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      if (!valid_identifier(id) || (all_digits(id) && id.size() > 1 && id[0] == '0'))
        return std::unexpected(invalid);
      v.pre_release.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::unexpected(invalid);
  std::uint64_t* fields[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    auto n = parse_number(core[i], whole);
    if (!n) return std::unexpected(n.error());
    *fields[i] = *n;
  }
  return v;
}

std::string Version::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (std::size_t i = 0; i < pre_release.size(); ++i) s += (i == 0 ? "-" : ".") + pre_release[i];
  if (!build.empty()) s += "+" + build;
  return s;
}

std::strong_ordering compare(const Version& a, const Version& b) {
  if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); c != 0)
    return c;
  // At least one side is a plain release here: 1.0.0-rc against 1.0.0 is less, the reverse is
  // greater, and two releases are equal.
  if (a.pre_release.empty() || b.pre_release.empty())
    return b.pre_release.size() == 0 ? (a.pre_release.empty() ? std::strong_ordering::equal
                                                               : std::strong_ordering::less)
                                     : std::strong_ordering::greater;
  for (std::size_t i = 0; i < std::min(a.pre_release.size(), b.pre_release.size()); ++i) {
    const auto& x = a.pre_release[i];
    const auto& y = b.pre_release[i];
    const bool nx = all_digits(x), ny = all_digits(y);
    if (nx && ny) {
      // "9" against "10" is decided by length, 1 < 2; comparing them as text would put "10" first.
      if (auto c = x.size() <=> y.size(); c != 0) return c;  // no leading zeros: longer is larger
      if (auto c = x <=> y; c != 0) return c;
    } else if (nx != ny) {
      // A numeric identifier ranks below one with letters or hyphens.
      return nx ? std::strong_ordering::less : std::strong_ordering::greater;
    } else if (auto c = x <=> y; c != 0) {
      return c;
    }
  }
  // The shared identifiers are equal, so the longer list ranks higher: "alpha" is below "alpha.1".
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace lucidra::base
