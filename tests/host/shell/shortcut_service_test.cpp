#include "shell/shortcut_service.h"

#include <gtest/gtest.h>

#include <map>

#include "fake_backend.h"
#include "shell/bridge.h"
#include "shell/shell.h"

namespace lucidra::shell {
namespace {

using testing::FakeBackend;
using testing::FakeWindow;

// Records what the service grabs from the desktop; `refuse` names a key some other program holds.
struct Desktop {
  std::map<int, std::string> grabbed;  // id → canonical text
  std::string refuse;
  platform::ShortcutGrabber::Handler press;
};

class FakeGrabber final : public platform::ShortcutGrabber {
 public:
  explicit FakeGrabber(Desktop& desktop) : desktop_(desktop) {}
  std::expected<void, std::string> grab(int id, const base::Shortcut& shortcut) override {
    if (shortcut.key == desktop_.refuse) return std::unexpected(std::string("taken"));
    desktop_.grabbed[id] = base::canonical_text(shortcut);
    return {};
  }
  void release(int id) override { desktop_.grabbed.erase(id); }

 private:
  Desktop& desktop_;
};

class ShortcutServiceTest : public ::testing::Test {
 protected:
  void start(bool desktop_available = true) {
    ShellBuilder builder;
    builder.service(std::make_unique<ShortcutService>(
        [this, desktop_available](platform::ShortcutGrabber::Handler press)
            -> std::expected<std::unique_ptr<platform::ShortcutGrabber>, std::string> {
          if (!desktop_available) return std::unexpected(std::string("no X11 display"));
          desktop.press = std::move(press);
          return std::make_unique<FakeGrabber>(desktop);
        }));
    auto backend = std::make_unique<FakeBackend>();
    fake = backend.get();
    shell = std::make_unique<Shell>(std::move(builder), manifest::AppContext{}, std::move(backend));
    ASSERT_TRUE(shell->run().has_value());
    main = static_cast<FakeWindow*>(*shell->create_window({.label = "main", .page = "index.html", .title = "Lucidra"}));
  }

  CommandResult call(const std::string& cmd, nlohmann::json args) {
    CommandResult answer = std::unexpected(std::string("no answer"));
    route_message(shell->commands(), *main, {{"cmd", cmd}, {"args", std::move(args)}},
                  [&](CommandResult result) { answer = std::move(result); });
    return answer;
  }

  Desktop desktop;
  FakeBackend* fake = nullptr;
  std::unique_ptr<Shell> shell;
  FakeWindow* main = nullptr;
};

TEST_F(ShortcutServiceTest, PressesAndReleasesReachTheChannelOfThePageThatRegistered) {
  start();
  ASSERT_TRUE(call("shortcut.register", {{"shortcuts", {"ctrl+shift+a"}}, {"channel", 7}}));
  ASSERT_EQ(desktop.grabbed.size(), 1u);
  const int id = desktop.grabbed.begin()->first;
  EXPECT_EQ(desktop.grabbed[id], "Ctrl+Shift+A");

  desktop.press(id, true);
  desktop.press(id, false);
  ASSERT_EQ(main->scripts.size(), 2u);
  EXPECT_NE(main->scripts[0].find(
                R"({"channel":7,"payload":{"shortcut":"ctrl+shift+a","state":"Pressed"}})"),
            std::string::npos);
  EXPECT_NE(main->scripts[1].find(R"("state":"Released")"), std::string::npos);
}

TEST_F(ShortcutServiceTest, RegistrationIsAllOrNothing) {
  start();
  ASSERT_TRUE(call("shortcut.register", {{"shortcuts", {"Alt+F5"}}, {"channel", 1}}));

  EXPECT_EQ(call("shortcut.register", {{"shortcuts", {"Ctrl+B", "alt+f5"}}, {"channel", 2}}).error(),
            "the shortcut alt+f5 is already registered");
  EXPECT_EQ(call("shortcut.register", {{"shortcuts", {"Ctrl+B", "Ctrl+b"}}, {"channel", 2}}).error(),
            "the shortcut Ctrl+b is already registered");
  desktop.refuse = "c";
  EXPECT_EQ(call("shortcut.register", {{"shortcuts", {"Ctrl+B", "Ctrl+C"}}, {"channel", 2}}).error(),
            "cannot register Ctrl+C: taken");
  // Only the first registration holds a grab: the refused ones left nothing behind.
  ASSERT_EQ(desktop.grabbed.size(), 1u);
  EXPECT_EQ(desktop.grabbed.begin()->second, "Alt+F5");
}

TEST_F(ShortcutServiceTest, UnregisterAndAGonePageReleaseTheGrabs) {
  start();
  ASSERT_TRUE(call("shortcut.register", {{"shortcuts", {"Ctrl+Shift+A"}}, {"channel", 1}}));
  ASSERT_TRUE(call("shortcut.unregister", {{"shortcuts", {"Shift+Ctrl+A"}}}));
  EXPECT_TRUE(desktop.grabbed.empty());
  EXPECT_EQ(call("shortcut.unregister", {{"shortcuts", {"Ctrl+Shift+A"}}}).error(),
            "the shortcut Ctrl+Shift+A is not registered");

  ASSERT_TRUE(call("shortcut.register", {{"shortcuts", {"Ctrl+Shift+A"}}, {"channel", 2}}));
  fake->hooks->page_gone(*main);  // the page reloads
  EXPECT_TRUE(desktop.grabbed.empty());
  // A press that was on its way finds no registration and reaches no page.
  desktop.press(1, true);
  EXPECT_TRUE(main->scripts.empty());
  EXPECT_TRUE(call("shortcut.register", {{"shortcuts", {"Ctrl+Shift+A"}}, {"channel", 3}}));
}

TEST_F(ShortcutServiceTest, BadArgumentsAndAMissingDesktopAreErrors) {
  start(/*desktop_available=*/false);
  EXPECT_EQ(call("shortcut.register", {{"shortcuts", "Ctrl+A"}, {"channel", 1}}).error(),
            "invalid args `shortcuts` for command `shortcut.register`: expected an array of strings");
  EXPECT_EQ(call("shortcut.register", {{"shortcuts", {"Ctrl+A"}}}).error(),
            "invalid args `channel` for command `shortcut.register`: missing field `channel`");
  EXPECT_EQ(call("shortcut.register", {{"shortcuts", {"Ctrl+A"}}, {"channel", 1}}).error(),
            "no X11 display");
}

}  // namespace
}  // namespace lucidra::shell
