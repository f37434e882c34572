// Lets the panel's page go while the panel stays hidden: once the window has been hidden for a
// while and nothing holds the page, its web process ends and its memory goes back. The page loads
// again, told that it comes back, when the window is next shown or when something must reach it.
// Until the new page has listened and registered again, the events and shortcut presses meant
// for it are kept (events.cpp, shortcut_service.cpp); what it has not taken back once it has had
// `settle_time` is dropped.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/release_schedule.h"

namespace lucidra::shell {

class CommandTable;
class Shell;

class PageRelease {
 public:
  static constexpr std::chrono::seconds settle_time{30};

  explicit PageRelease(Shell& shell);
  PageRelease(const PageRelease&) = delete;
  PageRelease& operator=(const PageRelease&) = delete;

  // page.set_busy ({ busy }): the page says that it has work under way (a request to the
  // service, a reading aloud) or that it has none left.
  void add_operations(CommandTable& commands);

  // Lets the page of the window `label` go once it has been hidden for `delay`. Until this is
  // called no page is ever let go.
  void watch(std::string label, std::chrono::milliseconds delay);

  // While anything holds (an update downloading), no page is let go; a release that fell due
  // meanwhile happens when the last hold ends.
  void hold();
  void let_go();

  // Whether the window's page is away: let go, or loaded again and not settled yet.
  bool away(std::string_view label) const;
  // Loads a page that was let go again, its window left hidden.
  void wake(std::string_view label);

  // The page of a window was let go; the page loaded after it has settled.
  void on_released(std::function<void(const std::string& label)> callback);
  void on_settled(std::function<void(const std::string& label)> callback);

  // From the shell's window hooks.
  void window_hidden(const std::string& label);
  void window_showing(const std::string& label);

 private:
  enum class Phase { live, released, returning };

  void page_gone(const std::string& label);
  bool held() const;
  void decide();
  void release();
  void end_return();
  void settle();

  Shell& shell_;
  std::string label_;  // the watched window; empty while none is
  std::optional<ReleaseSchedule> schedule_;
  Phase phase_ = Phase::live;
  int holds_ = 0;
  bool page_busy_ = false;
  // Each armed timer carries the number it was armed with; one that finds another number here
  // was called off.
  int timer_ = 0;
  int settle_timer_ = 0;
  std::vector<std::function<void(const std::string&)>> released_callbacks_;
  std::vector<std::function<void(const std::string&)>> settled_callbacks_;
};

}  // namespace lucidra::shell
