/*
 * Pins how split treats empty input, neighbouring separators and a trailing separator.
 */
#include "base/split.h"

#include <gtest/gtest.h>

namespace lucidra::base {
namespace {

TEST(Split, PiecesBetweenSeparatorsAndNoneAfterTheLast) {
  using Pieces = std::vector<std::string_view>;
  EXPECT_EQ(split("", '\n'), Pieces{});
  EXPECT_EQ(split("a\n\nb", '\n'), (Pieces{"a", "", "b"}));
  EXPECT_EQ(split("a\nb\n", '\n'), (Pieces{"a", "b"}));
  // The explicit length keeps both zero bytes: 4 + 1 + 3 + 1 = 9.
  EXPECT_EQ(split(std::string_view("prog\0arg\0", 9), '\0'), (Pieces{"prog", "arg"}));
}

}  // namespace
}  // namespace lucidra::base
