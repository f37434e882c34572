// A window whose web process is gone gets its page back through the shell, whichever backend
// reports it: at once within the window's budget, once later beyond it.
#include <gtest/gtest.h>

#include "fake_backend.h"
#include "shell/shell.h"

namespace lucidra::shell {
namespace {

using namespace std::chrono_literals;
using testing::FakeBackend;
using testing::FakeWindow;

class LostWebProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell.run().has_value());
    main = static_cast<FakeWindow*>(
        *shell.create_window({.label = "main", .page = "index.html", .title = "Lucidra"}));
  }

  std::unique_ptr<FakeBackend> owned = std::make_unique<FakeBackend>();
  FakeBackend* backend = owned.get();
  Shell shell{ShellBuilder{}, manifest::AppContext{}, std::move(owned)};
  FakeWindow* main = nullptr;
};

TEST_F(LostWebProcess, ReloadsAtOnceWithinTheBudgetAndOnceLaterBeyondIt) {

  for (int i = 0; i < 3; ++i) backend->hooks->page_process_lost(*main, "it crashed");
  EXPECT_EQ(main->reloads, 3);
  EXPECT_TRUE(backend->delays.empty());

  backend->hooks->page_process_lost(*main, "it crashed");
  backend->hooks->page_process_lost(*main, "it crashed");  // a reload is due already
  EXPECT_EQ(main->reloads, 3);
  ASSERT_EQ(backend->delays.size(), 1u);
  EXPECT_GT(backend->delays[0], 59s);
  EXPECT_LE(backend->delays[0], 60s);
  backend->timers.back()();
  EXPECT_EQ(main->reloads, 4);

  // Each window keeps a budget of its own.
  auto* settings = static_cast<FakeWindow*>(
      *shell.create_window({.label = "settings", .page = "index.html#/settings", .title = "Settings"}));
  backend->hooks->page_process_lost(*settings, "the browser process ended");
  EXPECT_EQ(settings->reloads, 1);
}

TEST_F(LostWebProcess, ADueReloadOfAClosedWindowFindsNothing) {
  for (int i = 0; i < 4; ++i) backend->hooks->page_process_lost(*main, "it crashed");
  ASSERT_EQ(backend->delays.size(), 1u);
  backend->hooks->destroyed("main");
  backend->timers.back()();
  EXPECT_EQ(shell.window("main"), nullptr);
}

}  // namespace
}  // namespace lucidra::shell
