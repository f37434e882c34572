/*
 * Pins how version texts are parsed, printed and ordered. Parsing is strict and printing gives
 * back the same text, build metadata included. Ordering follows Semantic Versioning precedence,
 * where that metadata has no weight, and the tests compare pairs in both directions to show that
 * the result is consistent.
 */
#include "base/version.h"

#include <gtest/gtest.h>

namespace lucidra::base {
namespace {

TEST(Version, ParsesAndRejects) {
  // In "1.2.3-a-b+c" only the first hyphen opens the pre-release part; the second belongs to the
  // identifier.
  for (const char* good :
       {"1.0.0", "0.0.1", "10.20.30", "1.2.3-rc.1", "1.2.3+build.5", "1.2.3-a-b+c"}) {
    auto v = parse_version(good);
    ASSERT_TRUE(v.has_value()) << good;
    EXPECT_EQ(v->to_string(), good);
  }
  // A leading zero is refused in the core numbers and in a numeric pre-release identifier alike. A
  // core number too large for 64 bits is refused as well, though the ordering test accepts such a
  // number after the hyphen.
  for (const char* bad : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.0.x", "v1.0.0", "1.0.0-",
                          "1.0.0-01", "1.0.0+", "99999999999999999999.0.0", " 1.0.0"}) {
    EXPECT_FALSE(parse_version(bad).has_value()) << bad;
  }
}

TEST(Version, OrdersByPrecedence) {
  // Semantic Versioning's own example chain, with numeric identifiers beyond 64 bits and the
  // shorter-list rule added.
  const char* ascending[] = {"0.9.99",
                             "1.0.0-2",
                             "1.0.0-10",
                             "1.0.0-99999999999999999999",
                             "1.0.0-100000000000000000000",
                             "1.0.0-alpha",
                             "1.0.0-alpha.1",
                             "1.0.0-alpha.1.0",
                             "1.0.0-alpha.beta",
                             "1.0.0-beta",
                             "1.0.0-beta.2",
                             "1.0.0-beta.11",
                             "1.0.0-rc.1",
                             "1.0.0",
                             "1.0.1-beta",
                             "1.0.1",
                             "1.1.0",
                             "1.10.0",
                             "2.0.0"};
  // Compares neighbours only, so the 19 versions give 18 pairs. Comparing identifiers as text
  // would fail at 2 before 10, and reading them into 64 bits would fail at the 20-digit and
  // 21-digit pair.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto a = parse_version(ascending[i]), b = parse_version(ascending[i + 1]);
    ASSERT_TRUE(a && b) << ascending[i] << " / " << ascending[i + 1];
    EXPECT_EQ(compare(*a, *b), std::strong_ordering::less)
        << ascending[i] << " < " << ascending[i + 1];
    // The swapped call catches a comparison that answers "less" whatever the order.
    EXPECT_EQ(compare(*b, *a), std::strong_ordering::greater);
  }
}

TEST(Version, IgnoresBuildMetadata) {
  // A release "1.0.0+x" must not count as newer than a running 1.0.0, or it would be
  // installed again at every start.
  const std::pair<const char*, const char*> equal[] = {
      {"1.0.0+x", "1.0.0"}, {"1.0.0+a", "1.0.0+b"}, {"1.0.0-rc.1+exp.sha.5114f85", "1.0.0-rc.1"}};
  for (const auto& [a, b] : equal) {
    // The results are dereferenced unchecked, so the texts in the table have to be valid versions.
    EXPECT_EQ(compare(*parse_version(a), *parse_version(b)), std::strong_ordering::equal) << a;
    EXPECT_EQ(compare(*parse_version(b), *parse_version(a)), std::strong_ordering::equal) << b;
  }
  // Only the part after the plus is ignored: the pre-release alpha still ranks below 1.0.0.
  EXPECT_EQ(compare(*parse_version("1.0.0-alpha+z"), *parse_version("1.0.0")),
            std::strong_ordering::less);
}

}  // namespace
}  // namespace lucidra::base
