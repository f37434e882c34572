// The calls a Win32 window makes of its web view as it hides, shows and wakes its page, in
// their order, for each runtime: one that has them all, and older ones that lack some.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "shell/win32/page_rest.h"

namespace lucidra::shell::win32 {
namespace {

// Each set names the optional calls a runtime offers. The same events played against different
// sets show which calls drop out of the answers while the rest keep their order.
const RestCalls kAll{.suspend = true, .memory_level = true};
const RestCalls kSuspendOnly{.suspend = true, .memory_level = false};
const RestCalls kLevelOnly{.suspend = false, .memory_level = true};
// With no flag named, both keep their defaults, and the cases below expect such a runtime to get
// nothing but hide and show.
const RestCalls kNone{};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new PageCall; at run time such a value would print as "?".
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
  // One PageRest lives through the whole play, so each event meets the state the earlier ones
  // left. That is why a second "hide" can answer differently from the first.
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
    // The separator goes before each entry but the first, so the text has no trailing "; " and can
    // be compared whole.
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

// Uses EXPECT, so a failing case is reported with its label and the remaining cases still run.
void check(const Case& c) {
  EXPECT_EQ(play(c.offered, c.events), c.expected) << c.what;
}

// The level drops before the suspend is tried, and on a show the page is resumed and its level
// restored before the view appears. With kLevelOnly, "hide quiet show" gives low on quiet and
// normal on show, but no resume, because no suspend was asked for.
TEST(PageRest, HidesSleepsAndShowsInOrderWithWhatTheRuntimeHas) {
  const Case cases[] = {
      {"a runtime with both", kAll, "hide quiet suspended show",
       "hide: hide; quiet: low suspend; suspended: -; show: resume normal show"},
      {"no memory level", kSuspendOnly, "hide quiet suspended show",
       "hide: hide; quiet: suspend; suspended: -; show: resume show"},
      {"no suspend", kLevelOnly, "hide quiet show", "hide: hide; quiet: low; show: normal show"},
      {"neither: as before", kNone, "hide quiet show", "hide: hide; quiet: -; show: show"},
      {"shown before it slept: only the view", kAll, "hide show quiet",
       "hide: hide; show: show; quiet: -"},
      {"a window shown already only shows its view", kAll, "show quiet show",
       "show: show; quiet: -; show: show"},
      {"a second hide or quiet asks nothing", kAll, "hide quiet hide quiet show",
       "hide: hide; quiet: low suspend; hide: -; quiet: -; show: resume normal show"},
  };
  for (const auto& c : cases) check(c);
}

// The answer to a suspend may arrive after the state has changed. In "hide quiet show suspended"
// the show has already asked for resume and normal, yet the late success asks for both again,
// without a second show. The answer carries only a bool, so in the last case the first of two
// answers arrives while the window is hidden again, and it asks nothing.
TEST(PageRest, AShowWinsOverASuspendStillOnItsWay) {
  const Case cases[] = {
      {"the suspend lands after the show: undone", kAll, "hide quiet show suspended",
       "hide: hide; quiet: low suspend; show: resume normal show; suspended: resume normal"},
      {"without the memory level", kSuspendOnly, "hide quiet show suspended",
       "hide: hide; quiet: suspend; show: resume show; suspended: resume"},
      {"refused after the show: nothing to undo", kAll, "hide quiet show refused",
       "hide: hide; quiet: low suspend; show: resume normal show; refused: -"},
      {"the first of two suspends lands while the second is wanted", kAll,
       "hide quiet show hide quiet suspended suspended show",
       "hide: hide; quiet: low suspend; show: resume normal show; hide: hide; quiet: low suspend; "
       "suspended: -; suspended: -; show: resume normal show"},
  };
  for (const auto& c : cases) check(c);
}

// A refusal changes nothing for the later show: it still asks for resume, although the page did
// not go to sleep, and then for the normal level.
TEST(PageRest, ARefusedSuspendLeavesTheWindowShowingAsUsual) {
  // Playing media, for one, keeps a page awake; the low level it was given still goes back.
  check({"refused", kAll, "hide quiet refused show",
         "hide: hide; quiet: low suspend; refused: -; show: resume normal show"});
}

// A wake resumes the page but leaves the low level in place, so a show after it asks for normal
// and show without resume. The next quiet after a wake asks for low and suspend again, while
// repeated wakes or quiets ask nothing. With kLevelOnly a wake has no suspend to undo, so the
// quiet after it stays empty too.
TEST(PageRest, AHiddenPageWokenForTheHostSleepsAgainWhenQuiet) {
  const Case cases[] = {
      {"woken, then asleep again", kAll, "hide quiet suspended wake wake quiet quiet suspended show",
       "hide: hide; quiet: low suspend; suspended: -; wake: resume; wake: -; quiet: low suspend; "
       "quiet: -; suspended: -; show: resume normal show"},
      {"a suspend landing after the wake is undone", kAll, "hide quiet wake suspended quiet",
       "hide: hide; quiet: low suspend; wake: resume; suspended: resume; quiet: low suspend"},
      {"an awake page needs no waking", kAll, "wake hide wake", "wake: -; hide: hide; wake: -"},
      {"shown while woken: the level still goes back", kAll, "hide quiet wake show",
       "hide: hide; quiet: low suspend; wake: resume; show: normal show"},
      {"a page at the low level alone runs what it is given", kLevelOnly, "hide quiet wake quiet show",
       "hide: hide; quiet: low; wake: -; quiet: -; show: normal show"},
  };
  for (const auto& c : cases) check(c);
}

TEST(PageRest, SaysWhenQuietIsAwaited) {
  PageRest rest(kAll);
  EXPECT_FALSE(rest.awaits_quiet()) << "shown";
  rest.hide();
  EXPECT_TRUE(rest.awaits_quiet()) << "hidden, not yet asleep";
  // The wait ends as soon as the suspend is asked for; no suspend_answered call is needed first.
  rest.quiet();
  EXPECT_FALSE(rest.awaits_quiet()) << "asleep";
  rest.wake();
  EXPECT_TRUE(rest.awaits_quiet()) << "woken";
  rest.show();
  EXPECT_FALSE(rest.awaits_quiet()) << "shown again";

  PageRest old(kNone);
  old.hide();
  EXPECT_FALSE(old.awaits_quiet()) << "a runtime with neither call has nothing to wait for";
}

}  // namespace
}  // namespace lucidra::shell::win32
