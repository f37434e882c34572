#include "shell/reload_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace lucidra::shell {
namespace {

using std::chrono::seconds;

struct Case {
  const char* name;
  std::vector<int> asked;     // seconds after the start at which each reload is asked for
  std::vector<int> expected;  // seconds after the start at which each may run
};

// Three reloads a minute, as the windows use it.
TEST(ReloadBudget, AllowsAFewReloadsAMinuteAndDelaysTheRest) {
  const Case cases[] = {
      {"a rare crash reloads at once", {0, 100, 300}, {0, 100, 300}},
      {"three quick crashes reload at once", {0, 1, 2}, {0, 1, 2}},
      {"a fourth within the minute waits for the first to age", {0, 1, 2, 3}, {0, 1, 2, 60}},
      {"a page that dies on load reloads three times a minute", {0, 0, 0, 0, 60, 60, 60},
       {0, 0, 0, 60, 60, 60, 120}},
      {"the delay ends once the minute has passed", {0, 10, 20, 65}, {0, 10, 20, 65}},
      {"crashes while a reload waits queue behind it", {0, 1, 2, 3, 4}, {0, 1, 2, 60, 61}},
      {"a later crash counts from the delayed reload", {0, 1, 2, 3, 62}, {0, 1, 2, 60, 62}},
  };
  for (const Case& c : cases) {
    ReloadBudget budget(3, seconds(60));
    const ReloadBudget::Clock::time_point start{};
    std::vector<int> got;
    for (int asked : c.asked) {
      got.push_back(static_cast<int>(
          std::chrono::duration_cast<seconds>(budget.book(start + seconds(asked)) - start)
              .count()));
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lucidra::shell
