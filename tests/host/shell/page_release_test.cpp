// The shell lets the hidden panel's page go once nothing holds it, and keeps for the page that
// comes back the events its predecessor listened to, handing each over once.
#include "shell/page_release.h"

#include <gtest/gtest.h>

#include "fake_backend.h"
#include "shell/events.h"
#include "shell/shell.h"

namespace lucidra::shell {
namespace {

using namespace std::chrono_literals;
using testing::FakeBackend;
using testing::FakeWindow;

// Plays the backend's part: FakeWindow merely flips a flag when shown or hidden, so the tests
// report each change through the hooks themselves.
class PageReleaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell.run().has_value());
    main = open("main");
    (void)main->show();
    // Tells the shell that the window is visible; show alone would leave it unaware.
    backend->hooks->showing(*main);
  }

  FakeWindow* open(const std::string& label) {
    return static_cast<FakeWindow*>(*shell.create_window({.label = label, .page = "index.html", .title = label}));
  }

  void hide(FakeWindow& window) {
    (void)window.hide();
    backend->hooks->hidden(window);
  }

  std::optional<std::string> call(FakeWindow& window, const std::string& cmd, nlohmann::json args) {
    return backend->send(window, {{"cmd", cmd}, {"args", std::move(args)}});
  }

  // Declared in this order so that backend is read from owned before the move into shell empties
  // it.
  std::unique_ptr<FakeBackend> owned = std::make_unique<FakeBackend>();
  FakeBackend* backend = owned.get();
  Shell shell{ShellBuilder{}, manifest::AppContext{}, std::move(owned)};
  FakeWindow* main = nullptr;
};

// A hide starts the delay and a show calls it off.
TEST_F(PageReleaseTest, LetsTheHiddenPageGoAfterTheDelayUnlessShownMeanwhile) {
  shell.page_release().watch("main", 10min);
  hide(*main);
  ASSERT_EQ(backend->delays.size(), 1u);
  EXPECT_GT(backend->delays[0], 9min);
  EXPECT_LE(backend->delays[0], 10min);
  backend->hooks->showing(*main);
  // The fake never removes a timer, so a called-off one still fires and must find that it no
  // longer applies.
  backend->timers.back()();  // the timer of the hide, called off by the show
  EXPECT_EQ(main->releases, 0);

  // Watching again replaces the delay; with 0ms the page goes during the hide itself, with no
  // timer to run.
  shell.page_release().watch("main", 0ms);
  hide(*main);
  EXPECT_EQ(main->releases, 1);
  EXPECT_TRUE(shell.page_release().away("main"));
  hide(*main);
  EXPECT_EQ(main->releases, 1) << "a page let go is not let go again";
}

// Three things hold the page here: its own busy mark, the open settings window and a hold. They
// end one by one, and the page may go only after the last.
TEST_F(PageReleaseTest, WaitsForWhatHoldsThePageAndLetsItGoWhenTheLastEnds) {
  shell.page_release().watch("main", 0ms);
  ASSERT_EQ(call(*main, "page.set_busy", {{"busy", true}}), std::nullopt);
  FakeWindow* settings = open("settings");
  shell.page_release().hold();  // an update downloading
  hide(*main);

  ASSERT_EQ(call(*main, "page.set_busy", {{"busy", false}}), std::nullopt);
  EXPECT_EQ(main->releases, 0) << "the settings window and the download hold";
  shell.page_release().let_go();
  EXPECT_EQ(main->releases, 0) << "the settings window holds";
  // Closing the window ends its hold, and the release is due once the posted tasks have run.
  backend->hooks->destroyed(settings->label());
  backend->run_posted();
  EXPECT_EQ(main->releases, 1);

  EXPECT_EQ(call(*main, "page.set_busy", {{"busy", "yes"}}),
            "invalid args `busy` for command `page.set_busy`: expected a boolean");
}

// Follows one event across the change of pages: kept while the page is away, held back while the
// new one loads, and handed over when that one listens.
TEST_F(PageReleaseTest, AnEventForAPageLetGoWakesItAndReachesTheNewPageOnceItListens) {
  shell.page_release().watch("main", 0ms);
  ASSERT_EQ(call(*main, "event.listen", {{"event", "deep-link-auth"}}), std::nullopt);
  hide(*main);
  ASSERT_EQ(main->releases, 1);

  shell.events().emit("deep-link-auth", "lucidra://auth/callback?token=t");
  // The old page never listened to this event, so it is not kept for the new one. The two emits
  // together wake the page once.
  shell.events().emit("never-listened", nullptr);
  EXPECT_EQ(main->wakes, 1);
  backend->hooks->page_gone(*main);  // the page loads again
  backend->run_posted();
  EXPECT_TRUE(main->scripts.empty()) << "nothing before the new page listens";

  ASSERT_EQ(call(*main, "event.listen", {{"event", "deep-link-auth"}}), std::nullopt);
  backend->run_posted();
  EXPECT_EQ(main->heard("deep-link-auth"), 1);
  EXPECT_EQ(main->heard("never-listened"), 0);
  // Listening afresh must not bring the kept event back, as it left the store when it was handed
  // over.
  ASSERT_EQ(call(*main, "event.unlisten", {{"event", "deep-link-auth"}}), std::nullopt);
  ASSERT_EQ(call(*main, "event.listen", {{"event", "deep-link-auth"}}), std::nullopt);
  backend->run_posted();
  EXPECT_EQ(main->heard("deep-link-auth"), 1) << "handed over once";
}

// Kept events have a time limit: from page_gone the new page has settle_time to listen, after
// which the rest is dropped.
TEST_F(PageReleaseTest, WhatTheNewPageDoesNotListenToBeforeItSettlesIsDropped) {
  shell.page_release().watch("main", 0ms);
  ASSERT_EQ(call(*main, "event.listen", {{"event", "window-focus"}}), std::nullopt);
  hide(*main);
  shell.events().emit_to("main", "window-focus", {{"focused", false}});
  backend->hooks->page_gone(*main);
  // Delays and timers are added in pairs, so this also shows that timers.back() below is the
  // settling timer.
  ASSERT_EQ(backend->delays.back(), PageRelease::settle_time);
  (void)main->show();
  backend->hooks->showing(*main);
  // Ends the settling time, after which the window no longer counts as away.
  backend->timers.back()();
  EXPECT_FALSE(shell.page_release().away("main"));

  ASSERT_EQ(call(*main, "event.listen", {{"event", "window-focus"}}), std::nullopt);
  backend->run_posted();
  EXPECT_EQ(main->heard("window-focus"), 0);
  // A settled page hears its events as any page does.
  shell.events().emit_to("main", "window-focus", {{"focused", true}});
  // The count of one is this new event alone; the one sent while the page was away would have made
  // it two.
  EXPECT_EQ(main->heard("window-focus"), 1);
}

// Without a call to watch, hiding neither releases the page nor starts a timer.
TEST_F(PageReleaseTest, NothingIsLetGoWithoutAWatchedWindow) {
  hide(*main);
  EXPECT_EQ(main->releases, 0);
  EXPECT_TRUE(backend->delays.empty());
}

}  // namespace
}  // namespace lucidra::shell
