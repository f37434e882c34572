// The event operations through the shell, as each window's page calls them: the panel may use
// every event; the settings window only those of the shortcut choice, so a sign-in link never
// reaches its page.
#include <gtest/gtest.h>

#include <optional>

#include "fake_backend.h"
#include "shell/events.h"
#include "shell/shell.h"

namespace lucidra::shell {
namespace {

using testing::FakeBackend;
using testing::FakeWindow;

// Runs a real Shell over the fake backend with both windows open, so the grants under test are the
// shell's own.
class EventGrants : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell.run().has_value());
    // The cast holds because FakeBackend creates no other kind of window.
    main = static_cast<FakeWindow*>(
        *shell.create_window({.label = "main", .page = "index.html", .title = "Lucidra"}));
    settings = static_cast<FakeWindow*>(*shell.create_window(
        {.label = "settings", .page = "index.html#/settings", .title = "Settings"}));
  }

  // Returns the error text, or nothing when the command ran.
  std::optional<std::string> call(FakeWindow& window, const nlohmann::json& message) {
    return backend->send(window, message);
  }
  static int heard(const FakeWindow& window, const std::string& event) { return window.heard(event); }

  // The order of these members matters: backend must copy the pointer before shell moves the owner
  // away, or it would be null.
  std::unique_ptr<FakeBackend> owned = std::make_unique<FakeBackend>();
  FakeBackend* backend = owned.get();
  Shell shell{ShellBuilder{}, manifest::AppContext{}, std::move(owned)};
  FakeWindow* main = nullptr;
  FakeWindow* settings = nullptr;
};

// The two allowed names differ by one letter and have one direction each: settings listens to
// "shortcut-changed" and emits "shortcut-change", and the reverse is refused. Plain event.emit is
// refused even for the event it may send with emit_to.
TEST_F(EventGrants, SettingsUsesTheShortcutChoicesEventsAndNoOther) {
  struct Case {
    const char* cmd;
    const char* event;
    bool runs;
  } cases[] = {
      {"event.listen", "shortcut-changed", true},
      {"event.unlisten", "shortcut-changed", true},
      {"event.emit_to", "shortcut-change", true},
      {"event.listen", "deep-link-auth", false},
      {"event.listen", "shortcut-change", false},
      {"event.listen", "window-focus", false},
      {"event.unlisten", "deep-link-auth", false},
      {"event.emit_to", "deep-link-auth", false},
      {"event.emit_to", "shortcut-changed", false},
      {"event.emit", "shortcut-change", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cmd) + " " + c.event);
    // All commands get the same args; listen and unlisten succeed with the extra target present.
    const auto error =
        call(*settings, {{"cmd", c.cmd}, {"args", {{"target", "main"}, {"event", c.event}}}});
    if (c.runs)
      EXPECT_EQ(error, std::nullopt);
    else
      EXPECT_EQ(error, "Command " + std::string(c.cmd) + " not allowed by ACL");
  }
}

TEST_F(EventGrants, ASignInLinkReachesThePanelAloneAndTheShortcutExchangeBothWays) {
  for (const char* event : {"deep-link-auth", "shortcut-change"})
    ASSERT_EQ(call(*main, {{"cmd", "event.listen"}, {"args", {{"event", event}}}}), std::nullopt);
  // This call is refused, as the test above shows, so its result is not checked here. It is made
  // so that the emit below would expose a refused listen that subscribed the window anyway.
  call(*settings, {{"cmd", "event.listen"}, {"args", {{"event", "deep-link-auth"}}}});
  ASSERT_EQ(call(*settings, {{"cmd", "event.listen"}, {"args", {{"event", "shortcut-changed"}}}}),
            std::nullopt);

  // Names no window, so who hears it depends on the listeners alone.
  shell.events().emit("deep-link-auth", "lucidra://auth/callback?token=t");
  EXPECT_EQ(heard(*main, "deep-link-auth"), 1);
  EXPECT_EQ(heard(*settings, "deep-link-auth"), 0);

  EXPECT_EQ(call(*settings, {{"cmd", "event.emit_to"},
                             {"args", {{"target", "main"}, {"event", "shortcut-change"},
                                       {"payload", {{"shortcut", "Ctrl+Alt+K"}}}}}}),
            std::nullopt);
  EXPECT_EQ(heard(*main, "shortcut-change"), 1);
  // The answer travels back under the other event name, to which settings subscribed above.
  EXPECT_EQ(call(*main, {{"cmd", "event.emit_to"},
                         {"args", {{"target", "settings"}, {"event", "shortcut-changed"}}}}),
            std::nullopt);
  EXPECT_EQ(heard(*settings, "shortcut-changed"), 1);
}

}  // namespace
}  // namespace lucidra::shell
