// The calls a Win32 window makes of its web view as it hides, shows and wakes its page, in
// their order, for each runtime: one that has them all, and older ones that lack some.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "shell/win32/page_rest.h"

namespace lucidra::shell::win32 {
namespace {

const RestCalls kAll{.suspend = true, .memory_level = true};
const RestCalls kSuspendOnly{.suspend = true, .memory_level = false};
const RestCalls kLevelOnly{.suspend = false, .memory_level = true};
const RestCalls kNone{};

const char* name(PageCall call) {
  switch (call) {
    case PageCall::hide: return "hide";
    case PageCall::low_level: return "low";
    case PageCall::try_suspend: return "suspend";
    case PageCall::resume: return "resume";
    case PageCall::normal_level: return "normal";
    case PageCall::show: return "show";
  }
  return "?";
}

// Plays events ("hide", "show", "wake", "quiet", "suspended", "refused") and writes what each
// asks for: "hide: hide low suspend; show: resume normal show". An event that asks nothing
// is written with "-".
std::string play(RestCalls offered, const std::string& events) {
  PageRest rest(offered);
  std::istringstream in(events);
  std::string out;
  for (std::string event; in >> event;) {
    std::vector<PageCall> calls;
    if (event == "hide") calls = rest.hide();
    else if (event == "show") calls = rest.show();
    else if (event == "wake") calls = rest.wake();
    else if (event == "quiet") calls = rest.quiet();
    else if (event == "suspended") calls = rest.suspend_answered(true);
    else if (event == "refused") calls = rest.suspend_answered(false);
    else return "unknown event " + event;
    if (!out.empty()) out += "; ";
    out += event + ":";
    if (calls.empty()) out += " -";
    for (PageCall call : calls) out += std::string(" ") + name(call);
  }
  return out;
}

struct Case {
  const char* what;
  RestCalls offered;
  const char* events;
  const char* expected;
};

void check(const Case& c) {
  EXPECT_EQ(play(c.offered, c.events), c.expected) << c.what;
}

TEST(PageRest, HidesAndShowsInOrderWithWhatTheRuntimeHas) {
  const Case cases[] = {
      {"a runtime with both", kAll, "hide suspended show",
       "hide: hide low suspend; suspended: -; show: resume normal show"},
      {"no memory level", kSuspendOnly, "hide suspended show",
       "hide: hide suspend; suspended: -; show: resume show"},
      {"no suspend", kLevelOnly, "hide show", "hide: hide low; show: normal show"},
      {"neither: as before", kNone, "hide show", "hide: hide; show: show"},
      {"a window shown already only shows its view", kAll, "show show", "show: show; show: show"},
      {"a second hide asks nothing", kAll, "hide hide show",
       "hide: hide low suspend; hide: -; show: resume normal show"},
  };
  for (const auto& c : cases) check(c);
}

TEST(PageRest, AShowWinsOverASuspendStillOnItsWay) {
  const Case cases[] = {
      {"the suspend lands after the show: undone", kAll, "hide show suspended",
       "hide: hide low suspend; show: resume normal show; suspended: resume normal"},
      {"without the memory level", kSuspendOnly, "hide show suspended",
       "hide: hide suspend; show: resume show; suspended: resume"},
      {"refused after the show: nothing to undo", kAll, "hide show refused",
       "hide: hide low suspend; show: resume normal show; refused: -"},
      {"the first of two suspends lands while the second is wanted", kAll,
       "hide show hide suspended suspended show",
       "hide: hide low suspend; show: resume normal show; hide: hide low suspend; "
       "suspended: -; suspended: -; show: resume normal show"},
  };
  for (const auto& c : cases) check(c);
}

TEST(PageRest, ARefusedSuspendLeavesTheWindowShowingAsUsual) {
  // Playing media, for one, keeps a page awake; the low level it was given still goes back.
  check({"refused", kAll, "hide refused show", "hide: hide low suspend; refused: -; show: resume normal show"});
}

TEST(PageRest, AHiddenPageWokenForTheHostSleepsAgainWhenQuiet) {
  const Case cases[] = {
      {"woken at the low level, then asleep again", kAll, "hide suspended wake wake quiet suspended show",
       "hide: hide low suspend; suspended: -; wake: resume low; wake: -; quiet: suspend; "
       "suspended: -; show: resume normal show"},
      {"a suspend landing after the wake is undone", kAll, "hide wake suspended quiet",
       "hide: hide low suspend; wake: resume low; suspended: resume low; quiet: suspend"},
      {"a shown page needs no waking", kAll, "wake quiet show", "wake: -; quiet: -; show: show"},
      {"shown while woken: no resume is owed", kAll, "hide wake show",
       "hide: hide low suspend; wake: resume low; show: normal show"},
      {"a runtime without suspend never sleeps, so never wakes", kLevelOnly, "hide wake quiet show",
       "hide: hide low; wake: -; quiet: -; show: normal show"},
  };
  for (const auto& c : cases) check(c);
}

TEST(PageRest, SaysWhenAWokenPageWaitsForQuiet) {
  PageRest rest(kAll);
  EXPECT_FALSE(rest.awake_while_hidden());
  rest.hide();
  EXPECT_FALSE(rest.awake_while_hidden());
  rest.wake();
  EXPECT_TRUE(rest.awake_while_hidden());
  rest.quiet();
  EXPECT_FALSE(rest.awake_while_hidden());
  rest.wake();
  rest.show();
  EXPECT_FALSE(rest.awake_while_hidden());

  PageRest old(kLevelOnly);
  old.hide();
  EXPECT_FALSE(old.awake_while_hidden()) << "nothing to wait for without suspend";
}

}  // namespace
}  // namespace lucidra::shell::win32
