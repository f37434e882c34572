// What a window asks of its web view as it hides and shows, so that a hidden page holds little
// memory: on hide the view is told it is hidden; once the page has been quiet for a moment its
// memory is lowered and its renderer suspended; on show it is woken before its frame appears.
// Pure, so the order is tested without Windows.
//
// The moment of quiet lets the page finish what hiding starts in it, and lets the answer to its
// own call that hid it arrive. Whatever the host hands a suspended page wakes it first, so a
// shortcut press or an event reaches the page at once; it sleeps again once quiet.
//
// The runtime may be older than the calls (each is an interface of its own): what it lacks is
// left out and the rest goes on. A suspend is answered later; if the page was wanted awake by
// then (the window shown, or the page woken), the late suspend is undone.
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
  // The hidden page has been left alone for a moment: it goes to sleep.
  std::vector<PageCall> quiet();
  // The window is about to show its frame; a window that was not hidden only shows its view.
  std::vector<PageCall> show();
  // The host hands the page a script or a message: a suspended page must run it now.
  std::vector<PageCall> wake();
  // A suspend was answered; `suspended` whether the page did go to sleep.
  std::vector<PageCall> suspend_answered(bool suspended);

  // Whether quiet() is awaited: the page is hidden and awake, and can be sent to sleep.
  bool awaits_quiet() const { return hidden_ && !resting_ && (offered_.suspend || offered_.memory_level); }

 private:
  RestCalls offered_;
  bool hidden_ = false;
  bool resting_ = false;      // sent to sleep and not woken since
  bool lowered_ = false;      // the low level was asked for and the normal one not since
  bool resume_owed_ = false;  // a suspend was asked for and no resume made since
};

}  // namespace lucidra::shell::win32
