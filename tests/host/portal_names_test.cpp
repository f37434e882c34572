/*
 * Checks the names given to the desktop portal: a trigger and an id made from a parsed shortcut,
 * and object paths made from a D-Bus sender name.
 */
#include "platform/linux/portal_names.h"

#include <gtest/gtest.h>

namespace lucidra::platform {
namespace {

TEST(PortalNames, TriggersAndIdsFollowTheShortcut) {
  struct Case {
    const char* accelerator;
    const char* trigger;
    const char* id;
  };
  // Modifiers come out in a fixed order however they were typed. Super is LOGO in the trigger but
  // stays "super" in the id, which is all lower case; PageUp becomes the key name Page_Up.
  const Case cases[] = {
      {"Ctrl+Shift+A", "CTRL+SHIFT+a", "ctrl-shift-a"},
      {"Shift+Ctrl+a", "CTRL+SHIFT+a", "ctrl-shift-a"},  // the same shortcut, the same id
      {"Super+Alt+F5", "ALT+LOGO+F5", "alt-super-f5"},
      {"Ctrl+PageUp", "CTRL+Page_Up", "ctrl-page_up"},
      {"Alt+Space", "ALT+space", "alt-space"},
  };
  for (const Case& c : cases) {
    auto shortcut = base::parse_shortcut(c.accelerator);
    ASSERT_TRUE(shortcut) << c.accelerator;
    EXPECT_EQ(portal_trigger(*shortcut), c.trigger) << c.accelerator;
    EXPECT_EQ(portal_shortcut_id(*shortcut), c.id) << c.accelerator;
  }
}

TEST(PortalNames, ObjectPathsUseTheSenderWithoutColonAndDots) {
  // D-Bus path elements allow only letters, digits and underscores, so ":1.42" loses its colon and
  // its dot becomes an underscore.
  EXPECT_EQ(portal_object_path("request", ":1.42", "lucidra1"),
            "/org/freedesktop/portal/desktop/request/1_42/lucidra1");
  EXPECT_EQ(portal_object_path("session", ":1.7", "lucidra2"),
            "/org/freedesktop/portal/desktop/session/1_7/lucidra2");
}

}  // namespace
}  // namespace lucidra::platform
