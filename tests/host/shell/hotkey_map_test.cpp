// Global shortcuts as RegisterHotKey takes them, from their accelerator text.
#include <gtest/gtest.h>

#include "base/shortcut.h"
#include "platform/windows/hotkey_map.h"

namespace lucidra::platform {
namespace {

// Every expected value carries kModNoRepeat, so a key held down does not fire again and again.
// Letters and digits use their character code, function keys count up from F1 at 0x70 (F5 is 0x74,
// F24 is 0x87), and punctuation has codes of its own: "-" is 0xBD, not its character code 0x2D.
TEST(HotkeyMap, MapsModifiersAndKeysToTheSystemsCodes) {
  const struct {
    const char* accelerator;
    Hotkey expected;
  } cases[] = {
      {"Ctrl+Shift+A", {kModNoRepeat | kModControl | kModShift, 'A'}},
      {"Alt+F5", {kModNoRepeat | kModAlt, 0x74}},
      {"Super+Space", {kModNoRepeat | kModWin, 0x20}},
      {"Ctrl+Alt+Shift+Super+0", {kModNoRepeat | kModControl | kModAlt | kModShift | kModWin, '0'}},
      {"F24", {kModNoRepeat, 0x87}},
      {"Ctrl+F1", {kModNoRepeat | kModControl, 0x70}},
      {"Ctrl+Enter", {kModNoRepeat | kModControl, 0x0D}},
      {"Ctrl+PageDown", {kModNoRepeat | kModControl, 0x22}},
      {"Ctrl+ArrowLeft", {kModNoRepeat | kModControl, 0x25}},
      {"Ctrl+Delete", {kModNoRepeat | kModControl, 0x2E}},
      {"Ctrl+-", {kModNoRepeat | kModControl, 0xBD}},
      {"Ctrl+=", {kModNoRepeat | kModControl, 0xBB}},
      {"Ctrl+/", {kModNoRepeat | kModControl, 0xBF}},
      {"Ctrl+`", {kModNoRepeat | kModControl, 0xC0}},
      {"Ctrl+[", {kModNoRepeat | kModControl, 0xDB}},
      {"Ctrl+'", {kModNoRepeat | kModControl, 0xDE}},
  };
  for (const auto& c : cases) {
    auto shortcut = base::parse_shortcut(c.accelerator);
    // Stops before the result is opened, since an unparsed shortcut holds no value.
    ASSERT_TRUE(shortcut) << c.accelerator;
    auto hotkey = hotkey_for(*shortcut);
    ASSERT_TRUE(hotkey) << c.accelerator << ": " << hotkey.error();
    EXPECT_EQ(*hotkey, c.expected) << c.accelerator;
  }
}

// Asks just for some code, not which one. The names pass through parse_shortcut first, so a key
// added to the notation belongs in this list too.
TEST(HotkeyMap, EveryKeyTheNotationKnowsHasACode) {
  for (const char* key : {"space", "enter", "tab", "escape", "backspace", "insert", "delete",
                          "home", "end", "pageup", "pagedown", "up", "down", "left", "right",
                          "printscreen", "pause", "plus", "minus", "equal", "comma", "period",
                          "slash", "semicolon", "'", "[", "]", "backslash", "`", "z", "9", "F12"}) {
    auto shortcut = base::parse_shortcut(std::string("Ctrl+") + key);
    ASSERT_TRUE(shortcut) << key;
    EXPECT_TRUE(hotkey_for(*shortcut)) << key;
  }
}

// Builds the Shortcut directly, without the parser, so hotkey_for itself must refuse these. F0 and
// F25 lie just outside F1 to F24, and Fx has no number.
TEST(HotkeyMap, RefusesAKeyWithoutACode) {
  for (const char* key : {"", "F0", "F25", "Fx", "Menu"})
    EXPECT_FALSE(hotkey_for(base::Shortcut{base::kModifierCtrl, key})) << key;
}

}  // namespace
}  // namespace lucidra::platform
