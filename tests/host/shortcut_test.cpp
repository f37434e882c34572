/*
 * Checks how accelerator text typed by people becomes a modifier mask and a keysym name, and how
 * that pair is written back as one canonical text. The first test fixes the result for each
 * accepted spelling, and the second feeds canonical text back through the parser to show that
 * nothing is lost. The third covers refused texts, whose errors must name the part at fault.
 */
#include "base/shortcut.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lucidra::base {
namespace {

using ::testing::HasSubstr;

struct Parsed {
  const char* text;
  unsigned modifiers;
  const char* keysym;
  const char* canonical;
};

// Modifiers may come in any order and letter case, but the canonical text puts them as Ctrl, Alt,
// Shift, Super. So "shift+control+a" gives the Ctrl and Shift bits with key "a", and is written
// "Ctrl+Shift+A". The plus key is spelled "Plus" because the sign itself separates the names. A
// key without modifiers, such as "f24", is accepted with mask 0.
TEST(Shortcut, ParsesModifiersAndKeysIntoKeysymsAndCanonicalText) {
  const Parsed cases[] = {
      {"Ctrl+Shift+A", kModifierCtrl | kModifierShift, "a", "Ctrl+Shift+A"},
      {"shift+control+a", kModifierCtrl | kModifierShift, "a", "Ctrl+Shift+A"},
      {"Super+Alt+Shift+Ctrl+Z", kModifierCtrl | kModifierAlt | kModifierShift | kModifierSuper,
       "z", "Ctrl+Alt+Shift+Super+Z"},
      {"Alt+F5", kModifierAlt, "F5", "Alt+F5"},
      {"f24", 0, "F24", "F24"},
      {"Ctrl+7", kModifierCtrl, "7", "Ctrl+7"},
      {"Super+Space", kModifierSuper, "space", "Super+Space"},
      {"Ctrl+Return", kModifierCtrl, "Return", "Ctrl+Enter"},
      {"Ctrl+Enter", kModifierCtrl, "Return", "Ctrl+Enter"},
      {"Alt+Esc", kModifierAlt, "Escape", "Alt+Escape"},
      {"Ctrl+Backspace", kModifierCtrl, "BackSpace", "Ctrl+Backspace"},
      {"Ctrl+PageDown", kModifierCtrl, "Page_Down", "Ctrl+PageDown"},
      {"Ctrl+ArrowUp", kModifierCtrl, "Up", "Ctrl+Up"},
      {"Ctrl+Home", kModifierCtrl, "Home", "Ctrl+Home"},
      {"Ctrl+Del", kModifierCtrl, "Delete", "Ctrl+Delete"},
      {"Ctrl+Tab", kModifierCtrl, "Tab", "Ctrl+Tab"},
      {"Ctrl+/", kModifierCtrl, "slash", "Ctrl+/"},
      {"Ctrl+Comma", kModifierCtrl, "comma", "Ctrl+,"},
      {"Ctrl+Plus", kModifierCtrl, "plus", "Ctrl+Plus"},
      {"Ctrl+[", kModifierCtrl, "bracketleft", "Ctrl+["},
      {" Ctrl + Shift + A ", kModifierCtrl | kModifierShift, "a", "Ctrl+Shift+A"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_shortcut(c.text);
    // Must be an ASSERT, since the lines below read the parsed value, which does not exist after a
    // failure. The error text is evaluated only when the check fails.
    ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed->modifiers, c.modifiers) << c.text;
    EXPECT_EQ(parsed->key, c.keysym) << c.text;
    EXPECT_EQ(canonical_text(*parsed), c.canonical) << c.text;
  }
}

TEST(Shortcut, CanonicalTextParsesBackToTheSameAccelerator) {
  for (const char* text : {"Ctrl+Shift+A", "Alt+F12", "Super+Space", "Ctrl+Enter", "Ctrl+-",
                           "Shift+\\", "Ctrl+PageUp", "Ctrl+Plus", "Alt+`", "PrintScreen"}) {
    auto parsed = parse_shortcut(text);
    ASSERT_TRUE(parsed.has_value()) << text << ": " << parsed.error();
    auto again = parse_shortcut(canonical_text(*parsed));
    ASSERT_TRUE(again.has_value()) << canonical_text(*parsed) << ": " << again.error();
    // Compares the parsed values, not the texts, so an input may differ from its canonical
    // spelling as long as both mean the same keys.
    EXPECT_EQ(*again, *parsed) << text;
  }
}

// The text is split at each plus sign, so "Ctrl++A" has an empty name in the middle. Function keys
// run from F1 to F24 without leading zeros, which rules out F0, F05 and F25. Control and Ctrl
// count as one modifier, but the error quotes the spelling that was typed.
TEST(Shortcut, BadTextsNameTheProblem) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "empty accelerator"},
      {"  ", "empty accelerator"},
      {"Ctrl+", "empty name in accelerator \"Ctrl+\""},
      {"Ctrl++A", "empty name"},
      {"Ctrl+Hyper+A", "unknown key \"Hyper\" in accelerator \"Ctrl+Hyper+A\""},
      {"Ctrl+F25", "unknown key \"F25\""},
      {"Ctrl+F0", "unknown key \"F0\""},
      {"Ctrl+F05", "unknown key \"F05\""},
      {"Ctrl+AB", "unknown key \"AB\""},
      {"Ctrl+é", "unknown key"},
      {"Ctrl+Ctrl+A", "duplicate modifier \"Ctrl\""},
      {"Ctrl+Control+A", "duplicate modifier \"Control\""},
      {"Ctrl+Shift", "missing key in accelerator \"Ctrl+Shift\""},
      {"Ctrl+A+B", "more than one key"},
      {"A+Ctrl", "modifier \"Ctrl\" after the key"},
  };
  for (const auto& [text, error] : cases) {
    auto parsed = parse_shortcut(text);
    // Stops the test if a bad text parses, because there would be no error to read below.
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_THAT(parsed.error(), HasSubstr(error)) << text;
  }
}

}  // namespace
}  // namespace lucidra::base
