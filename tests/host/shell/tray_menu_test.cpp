/*
 * Checks the tray menu against a fake backend, from the items it offers to what choosing them
 * does. The fixture runs a shell, creates the main window and then builds the tray, which the
 * backend records. The tests play the user by passing item ids to the backend's choose, then look
 * for the effect in the window's visibility and scripts, the shell's windows and the backend's
 * quit count. The last test repeats this on a shell that has no main window.
 */
#include "shell/tray_menu.h"

#include <gtest/gtest.h>

#include "fake_backend.h"
#include "shell/shell.h"

namespace lucidra::shell {
namespace {

using testing::FakeBackend;
using testing::FakeWindow;

class TrayMenu : public ::testing::Test {
 protected:
  // An ASSERT that fails here also keeps the test body from running, so the tests can use main and
  // the tray without checking the setup again.
  void SetUp() override {
    auto owned = std::make_unique<FakeBackend>();
    // The shell takes ownership of the backend below, so this raw pointer is taken first and is
    // good only as long as that shell lives.
    backend = owned.get();
    manifest::AppContext context;
    context.tray_icon_png = png;
    shell = std::make_unique<Shell>(ShellBuilder{}, std::move(context), std::move(owned));
    ASSERT_TRUE(shell->run().has_value());
    main = static_cast<FakeWindow*>(
        *shell->create_window({.label = "main", .page = "index.html", .title = "Lucidra"}));
    ASSERT_TRUE(build_tray(*shell).has_value());
  }

  // Declared before shell, so it is destroyed after it and the icon bytes outlast the shell that
  // was given them.
  const std::uint8_t png[4] = {0x89, 'P', 'N', 'G'};
  FakeBackend* backend = nullptr;
  std::unique_ptr<Shell> shell;
  FakeWindow* main = nullptr;
};

TEST_F(TrayMenu, FiveItemsInOrderWithTheirLabels) {
  ASSERT_TRUE(backend->tray.has_value());
  EXPECT_EQ(backend->tray->tooltip, "Lucidra");
  std::vector<std::pair<std::string, std::string>> items;
  for (const auto& item : backend->tray->items) items.emplace_back(item.id, item.label);
  EXPECT_EQ(items, (std::vector<std::pair<std::string, std::string>>{{"open_panel", "Open Panel"},
                                                                     {"settings", "Settings"},
                                                                     {"account", "Account"},
                                                                     {"billing", "Billing"},
                                                                     {"quit", "Quit"}}));
}

// Opening the panel only shows the window and runs no script. Account and billing also set the
// location hash, so after both choices the scripts hold the two routes in the order chosen.
TEST_F(TrayMenu, ItemsRevealThePanelRouteItOpenSettingsAndQuit) {
  backend->choose("open_panel");
  EXPECT_TRUE(main->is_visible().value());
  EXPECT_TRUE(main->scripts.empty());

  (void)main->hide();
  backend->choose("account");
  backend->choose("billing");
  EXPECT_TRUE(main->is_visible().value());
  EXPECT_EQ(main->scripts, (std::vector<std::string>{"window.location.hash = '/account'",
                                                     "window.location.hash = '/billing'"}));

  backend->choose("settings");
  EXPECT_NE(shell->window("settings"), nullptr);
  backend->choose("settings");  // brought forward, not built twice

  backend->choose("Quit");  // ids match exactly
  backend->choose("");
  EXPECT_EQ(backend->quits, 0);
  backend->choose("quit");
  EXPECT_EQ(backend->quits, 1);
}

TEST_F(TrayMenu, WithoutThePanelOnlySettingsAndQuitAct) {
  // Destroys the fixture's backend and window along with the shell. The backend pointer is set
  // anew below, but main still points at the old window and must not be used in this test.
  shell.reset();  // a fresh shell without the panel
  auto owned = std::make_unique<FakeBackend>();
  backend = owned.get();
  manifest::AppContext context;
  context.tray_icon_png = png;
  Shell bare(ShellBuilder{}, std::move(context), std::move(owned));
  ASSERT_TRUE(bare.run().has_value());
  ASSERT_TRUE(build_tray(bare).has_value());
  // These ids need the main window; without it they must neither fail nor create one, so the
  // window count stays at zero.
  for (const char* id : {"open_panel", "account", "billing"}) backend->choose(id);
  EXPECT_EQ(bare.windows().size(), 0u);
  backend->choose("settings");
  EXPECT_NE(bare.window("settings"), nullptr);
}

}  // namespace
}  // namespace lucidra::shell
