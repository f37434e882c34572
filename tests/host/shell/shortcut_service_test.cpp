#include "shell/shortcut_service.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "fake_backend.h"
#include "shell/bridge.h"
#include "shell/page_release.h"
#include "shell/shell.h"

namespace lucidra::shell {
namespace {

using testing::FakeBackend;
using testing::FakeWindow;

// Records what the service grabs from the desktop. `refuse` names a key some other program
// holds; with `ask_user` the desktop answers later, as a Wayland desktop that asks the user
// first; `trigger` is the combination the desktop gives the user when it gives another.
struct Desktop {
  std::map<int, std::string> grabbed;  // id → canonical text
  std::map<int, platform::ShortcutGrabber::Done> asking;
  std::string refuse;
  bool ask_user = false;
  std::string trigger;
  std::string description;
  platform::ShortcutGrabber::Handler press;

  void answer(int id, std::expected<std::string, std::string> outcome) {
    auto done = std::move(asking.at(id));
    asking.erase(id);
    if (!outcome) grabbed.erase(id);
    done(std::move(outcome));
  }
};

class FakeGrabber final : public platform::ShortcutGrabber {
 public:
  explicit FakeGrabber(Desktop& desktop) : desktop_(desktop) {}
  void grab(int id, const base::Shortcut& shortcut, std::string_view description, Done done) override {
    desktop_.description = description;
    if (shortcut.key == desktop_.refuse) return done(std::unexpected(std::string("taken")));
    desktop_.grabbed[id] = base::canonical_text(shortcut);
    if (desktop_.ask_user) {
      desktop_.asking[id] = std::move(done);
      return;
    }
    done(desktop_.trigger.empty() ? base::canonical_text(shortcut) : desktop_.trigger);
  }
  void release(int id) override {
    desktop_.grabbed.erase(id);
    desktop_.asking.erase(id);
  }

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
    manifest::AppContext context;
    context.product_name = "Lucidra";
    shell = std::make_unique<Shell>(std::move(builder), std::move(context), std::move(backend));
    ASSERT_TRUE(shell->run().has_value());
    main = static_cast<FakeWindow*>(*shell->create_window({.label = "main", .page = "index.html", .title = "Lucidra"}));
  }

  CommandResult call(const std::string& cmd, nlohmann::json args) {
    CommandResult answer = std::unexpected(std::string("no answer"));
    route_message(shell->commands(), *main, {{"cmd", cmd}, {"args", std::move(args)}},
                  [&](CommandResult result) { answer = std::move(result); });
    return answer;
  }

  // Registers `shortcuts` with an answer that may come later, into `later`.
  void register_later(nlohmann::json shortcuts, int channel) {
    route_message(shell->commands(), *main,
                  {{"cmd", "shortcut.register"}, {"args", {{"shortcuts", std::move(shortcuts)}, {"channel", channel}}}},
                  [this](CommandResult result) { later = std::move(result); });
  }
  std::optional<CommandResult> later;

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

  desktop.press(id, true, {"token-1", 0});
  desktop.press(id, false, {});
  ASSERT_EQ(main->scripts.size(), 2u);
  EXPECT_NE(main->scripts[0].find(
                R"({"channel":7,"payload":{"shortcut":"ctrl+shift+a","state":"Pressed"}})"),
            std::string::npos);
  EXPECT_NE(main->scripts[1].find(R"("state":"Released")"), std::string::npos);
  // The window the page shows for the press may take the focus with what came with the press.
  ASSERT_EQ(fake->focus_requests.size(), 1u);
  EXPECT_EQ(fake->focus_requests[0].token, "token-1");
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
  desktop.press(1, true, {});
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
  EXPECT_EQ(call("shortcut.status", nlohmann::json::object())->dump(),
            R"({"shortcuts":[],"problem":"no X11 display"})");
}

TEST_F(ShortcutServiceTest, ADesktopThatAsksTheUserAnswersTheRegistrationLater) {
  start();
  desktop.ask_user = true;
  register_later({"Ctrl+Shift+A"}, 1);
  EXPECT_FALSE(later.has_value());
  EXPECT_EQ(desktop.description, "Open or close the Lucidra panel");
  const int id = desktop.asking.begin()->first;
  // No key reaches the page before the desktop has bound the shortcut.
  desktop.press(id, true, {});
  EXPECT_TRUE(main->scripts.empty());
  EXPECT_EQ(call("shortcut.status", nlohmann::json::object())->dump(),
            R"({"shortcuts":[],"problem":null})");

  desktop.answer(id, std::string("Super+L"));
  ASSERT_TRUE(later.has_value());
  EXPECT_TRUE(later->has_value());
  EXPECT_EQ(call("shortcut.status", nlohmann::json::object())->dump(),
            R"({"shortcuts":[{"shortcut":"Ctrl+Shift+A","trigger":"Super+L"}],"problem":null})");
  desktop.press(id, true, {});
  EXPECT_EQ(main->scripts.size(), 1u);
}

TEST_F(ShortcutServiceTest, ADeclinedBindingIsAnErrorTheStatusKeepsUntilARegistrationSucceeds) {
  start();
  desktop.ask_user = true;
  register_later({"Ctrl+Shift+A", "Alt+F5"}, 1);
  ASSERT_EQ(desktop.asking.size(), 2u);
  const int first = desktop.asking.begin()->first;
  desktop.answer(first, std::unexpected(std::string("the binding was declined")));
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->error(), "cannot register Ctrl+Shift+A: the binding was declined");
  // All or nothing: the other grab is given back without waiting for its answer.
  EXPECT_TRUE(desktop.grabbed.empty());
  EXPECT_EQ(call("shortcut.status", nlohmann::json::object())->dump(),
            R"({"shortcuts":[],"problem":"cannot register Ctrl+Shift+A: the binding was declined"})");

  desktop.ask_user = false;
  desktop.trigger = "Ctrl+Alt+L";
  ASSERT_TRUE(call("shortcut.register", {{"shortcuts", {"Ctrl+Shift+A"}}, {"channel", 2}}));
  EXPECT_EQ(call("shortcut.status", nlohmann::json::object())->dump(),
            R"({"shortcuts":[{"shortcut":"Ctrl+Shift+A","trigger":"Ctrl+Alt+L"}],"problem":null})");
}

TEST_F(ShortcutServiceTest, APageGoneBeforeTheDesktopAnsweredHearsItsCallEnd) {
  start();
  desktop.ask_user = true;
  register_later({"Ctrl+Shift+A"}, 1);
  fake->hooks->page_gone(*main);
  ASSERT_TRUE(later.has_value());
  EXPECT_FALSE(later->has_value());
  EXPECT_TRUE(desktop.grabbed.empty());
  EXPECT_TRUE(desktop.asking.empty());
  // The combination is free again for the page's next load.
  desktop.ask_user = false;
  EXPECT_TRUE(call("shortcut.register", {{"shortcuts", {"Ctrl+Shift+A"}}, {"channel", 2}}));
}

TEST_F(ShortcutServiceTest, APageLetGoKeepsItsGrabAndItsNewPageHearsThePressOnce) {
  start();
  ASSERT_TRUE(call("shortcut.register", {{"shortcuts", {"Ctrl+Shift+A"}}, {"channel", 1}}));
  const int id = desktop.grabbed.begin()->first;
  shell->page_release().watch("main", std::chrono::milliseconds(0));  // hidden: let go at once
  ASSERT_EQ(main->releases, 1);

  // The press finds the window hidden: the window is shown without waiting for the new page,
  // which hears the press as one shown for. A second press before that page registers is a plain
  // one, as it would be with the page there (it hides the panel again).
  desktop.press(id, true, {"token-1", 0});
  desktop.press(id, false, {});
  EXPECT_EQ(main->is_visible(), true);
  desktop.press(id, true, {"token-2", 0});
  EXPECT_TRUE(main->scripts.empty());
  EXPECT_EQ(main->wakes, 2);
  fake->hooks->page_gone(*main);  // the page loads again
  EXPECT_EQ(desktop.grabbed.size(), 1u) << "the grab stays through the reload";

  // The new page registers the same shortcut: it takes the grab, at once, and hears the presses.
  ASSERT_TRUE(call("shortcut.register", {{"shortcuts", {"ctrl+shift+a"}}, {"channel", 2}}));
  EXPECT_EQ(desktop.grabbed.begin()->first, id);
  fake->run_posted();
  ASSERT_EQ(main->scripts.size(), 2u);
  EXPECT_NE(main->scripts[0].find(R"({"channel":2,"payload":{"shortcut":"Ctrl+Shift+A","shown":true,"state":"Pressed"}})"),
            std::string::npos);
  EXPECT_NE(main->scripts[1].find(R"({"channel":2,"payload":{"shortcut":"Ctrl+Shift+A","state":"Pressed"}})"),
            std::string::npos);
  ASSERT_EQ(fake->focus_requests.size(), 2u);
  EXPECT_EQ(fake->focus_requests[0].token, "token-1");
  fake->run_posted();
  EXPECT_EQ(main->scripts.size(), 2u) << "handed over once";
}

TEST_F(ShortcutServiceTest, AGrabTheNewPageDoesNotTakeBackGoesWhenItSettles) {
  start();
  ASSERT_TRUE(call("shortcut.register", {{"shortcuts", {"Ctrl+Shift+A"}}, {"channel", 1}}));
  shell->page_release().watch("main", std::chrono::milliseconds(0));
  fake->hooks->page_gone(*main);
  ASSERT_FALSE(desktop.grabbed.empty());
  fake->timers.back()();  // settled
  EXPECT_TRUE(desktop.grabbed.empty());
  EXPECT_TRUE(call("shortcut.register", {{"shortcuts", {"Ctrl+Shift+A"}}, {"channel", 2}}));
}

}  // namespace
}  // namespace lucidra::shell
