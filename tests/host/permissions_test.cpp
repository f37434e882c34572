/*
 * Checks which operations the main and settings windows may call. permitted decides by operation,
 * labels and a final flag that must be true for any grant to hold; permitted_event also looks at
 * the event name. The expected grants are written out here as separate rules, so a change to the
 * permission table has to be repeated in this test.
 */
#include "manifest/permissions.h"

#include <tuple>

#include <gtest/gtest.h>

namespace lucidra::manifest {
namespace {

// A new operation must be added here by hand, or the loops below do not check it.
constexpr const char* kOperations[] = {
    "window.show",          "window.hide",          "window.set_focus",
    "window.close",         "window.is_visible",    "window.start_dragging",
    "window.toggle_maximize", "event.listen",       "event.unlisten",
    "event.emit",           "event.emit_to",        "clipboard.read_text",
    "clipboard.write_text", "shortcut.register",    "shortcut.unregister",
    "opener.open_url",      "updater.check",        "updater.download_and_install",
    "process.restart",      "deep_link.get_current", "app.name",
    "app.version",          "app.identifier",        "autostart.is_enabled",
    "autostart.set",        "paste_back.replace",   "selection.read_text",
    "page.set_busy",
};

bool main_may(std::string_view operation) { return !operation.starts_with("autostart."); }

// event.emit is left out on purpose of the rule: settings may send to a target with event.emit_to,
// but not broadcast.
bool settings_may(std::string_view operation) {
  return operation == "window.hide" || operation == "window.close" ||
         operation == "event.emit_to" || operation == "event.listen" ||
         operation == "event.unlisten" || operation.starts_with("autostart.");
}

TEST(Permissions, MainHoldsAllButAutostartAndSettingsOnlyHideCloseEventsAndAutostart) {
  // Each operation is checked for both windows, so a grant too many fails just as one too few
  // does.
  for (const char* op : kOperations) {
    EXPECT_EQ(permitted(op, "main", "main", true), main_may(op)) << op;
    EXPECT_EQ(permitted(op, "settings", "settings", true), settings_may(op)) << op;
  }
}

TEST(Permissions, SettingsHoldsItsEventOperationsForTheShortcutChoicesEventsOnly) {
  // The two event names differ by one letter and by direction: settings sends "shortcut-change"
  // and listens for "shortcut-changed". Swapping them is refused, and so are an empty name and one
  // with a trailing space.
  const struct {
    const char* operation;
    const char* event;
    bool settings;
  } cases[] = {
      {"event.listen", "shortcut-changed", true},  {"event.unlisten", "shortcut-changed", true},
      {"event.emit_to", "shortcut-change", true},  {"event.listen", "deep-link-auth", false},
      {"event.unlisten", "deep-link-auth", false}, {"event.emit_to", "deep-link-auth", false},
      {"event.listen", "shortcut-change", false},  {"event.emit_to", "shortcut-changed", false},
      {"event.listen", "", false},                 {"event.listen", "shortcut-changed ", false},
      {"event.emit", "shortcut-change", false},
  };
  // Main may use every event in the list, even the empty name, but loses that too once the last
  // flag is false.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + c.event);
    EXPECT_EQ(permitted_event(c.operation, c.event, "settings", "", true), c.settings);
    EXPECT_TRUE(permitted_event(c.operation, c.event, "main", "", true));
    EXPECT_FALSE(permitted_event(c.operation, c.event, "main", "", false));
  }
  // Operations without events are unchanged by an event given.
  EXPECT_TRUE(permitted_event("window.hide", "deep-link-auth", "settings", "", true));
}

TEST(Permissions, PagesOfAnotherOriginHoldNoGrant) {
  // The labels are the right ones here, so only the false flag can cause the refusal.
  for (const char* op : kOperations) {
    EXPECT_FALSE(permitted(op, "main", "main", false)) << op;
    EXPECT_FALSE(permitted(op, "settings", "settings", false)) << op;
  }
}

TEST(Permissions, OperationsOutsideTheTableAndOtherWindowsAreRefused) {
  // Operation names are compared exactly, including case and spaces, and a star in the requested
  // name is not expanded. An operation that is not granted by name is refused even to main.
  for (const char* op : {"window.set_size", "window.set_always_on_top", "get_config", "",
                         "Window.show", "window.show ", "window.*"})
    EXPECT_FALSE(permitted(op, "main", "main", true)) << op;
  // Window patterns match whole labels only.
  for (const char* label : {"", "mai", "main2", "Main", "settings-2", "other"})
    EXPECT_FALSE(permitted("window.hide", label, label, true)) << label;
}

TEST(Permissions, LabelPatternsAreWholeLabelGlobs) {
  // A star takes any run of characters, also none, and a question mark exactly one, so "ma?n" fits
  // "main" but not "man". The pattern must use up the label: "a*b" fails on "aXbYc" because "Yc"
  // is left over.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"main", "main", true},      {"main", "main2", false},    {"main", "", false},
      {"*", "", true},             {"*", "settings", true},     {"set*", "settings", true},
      {"set*", "main", false},     {"*ings", "settings", true}, {"s*t*s", "settings", true},
      {"s*x*s", "settings", false}, {"ma?n", "main", true},     {"ma?n", "man", false},
      {"?", "", false},            {"a*b*c", "aXbYbZc", true},  {"a*b", "aXbYc", false},
  };
  for (const auto& [pattern, label, expected] : cases)
    EXPECT_EQ(label_matches(pattern, label), expected) << pattern << " / " << label;
}

// The text is compared whole, so a caller can rely on its exact wording.
TEST(Permissions, RefusalTextNamesTheOperation) {
  EXPECT_EQ(refusal_text("updater.check"), "Command updater.check not allowed by ACL");
}

}  // namespace
}  // namespace lucidra::manifest
