// What a window asks of its web view as it hides and shows, so that a hidden page holds little
// memory: on hide the view is told it is hidden, its memory lowered and its renderer suspended;
// on show it is woken before its frame appears. Pure, so the order is tested without Windows.
//
// The runtime may be older than the calls (each is an interface of its own): what it lacks is
// left out and the rest goes on. A suspend is answered later; if the page was wanted awake by
// then (the window shown, or the host had something for the page), the late suspend is undone.
#pragma once

#include <vector>

namespace lucidra::shell::win32 {

// The calls of the installed runtime beyond the first web view interface.
struct RestCalls {
  bool suspend = false;       // TrySuspend and Resume
  bool memory_level = false;  // the memory usage target level
};

enum class PageCall {
  hide,          // the controller is invisible
  low_level,     // memory usage target: low
  try_suspend,   // answered later through suspend_answered()
  resume,
  normal_level,  // memory usage target: normal
  show,          // the controller is visible
};

class PageRest {
 public:
  explicit PageRest(RestCalls offered) : offered_(offered) {}

  // The window hides; nothing when it is hidden already.
  std::vector<PageCall> hide();
  // The window is about to show its frame; a window that was not hidden only shows its view.
  std::vector<PageCall> show();
  // The host hands the page a script or a message: a hidden page must run it now, so it is
  // woken, and stays at the low level.
  std::vector<PageCall> wake();
  // The page has been quiet since wake(): a hidden page goes back to sleep.
  std::vector<PageCall> quiet();
  // A suspend was answered; `suspended` whether the page did go to sleep.
  std::vector<PageCall> suspend_answered(bool suspended);

  bool hidden() const { return hidden_; }
  // Whether the page was woken while hidden and waits for quiet() to sleep again.
  bool awake_while_hidden() const { return hidden_ && !sleep_asked_ && offered_.suspend; }

 private:
  std::vector<PageCall> sleep();

  RestCalls offered_;
  bool hidden_ = false;
  bool sleep_asked_ = false;  // a suspend was asked for and no resume made since
};

}  // namespace lucidra::shell::win32
