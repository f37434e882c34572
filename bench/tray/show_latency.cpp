// Show latency of a hidden panel: the time from the global shortcut's key press reaching the X
// server (sent through XTest) to the panel's window being mapped, over several rounds; the same
// shortcut hides it again between rounds. Prints each round in milliseconds on one line.
//   bench_show_latency WINDOW_NAME ROUNDS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "../x11_window_name.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a MapNotify (or UnmapNotify) of a top-level window with the given name.
std::optional<Clock::time_point> wait_for(Display* display, int type, const char* name) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      const auto at = Clock::now();
      if (event.type != type) continue;
      const Window window = type == MapNotify ? event.xmap.window : event.xunmap.window;
      if (window_named(display, window, name)) return at;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 50);
  }
  return std::nullopt;
}

void press_shortcut(Display* display) {
  const KeyCode keys[] = {XKeysymToKeycode(display, XK_Control_L),
                          XKeysymToKeycode(display, XK_Shift_L), XKeysymToKeycode(display, XK_a)};
  for (KeyCode key : keys) XTestFakeKeyEvent(display, key, True, CurrentTime);
  for (int i = 2; i >= 0; --i) XTestFakeKeyEvent(display, keys[i], False, CurrentTime);
  XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s WINDOW_NAME ROUNDS\n", argv[0]);
    return 2;
  }
  const char* name = argv[1];
  const int rounds = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "show latency: cannot open the display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  for (int round = 0; round < rounds; ++round) {
    const auto pressed = Clock::now();
    press_shortcut(display);
    const auto mapped = wait_for(display, MapNotify, name);
    if (!mapped) {
      std::fprintf(stderr, "show latency: the window '%s' was not mapped in 5 s\n", name);
      return 1;
    }
    std::printf("%s%.2f", round ? " " : "",
                std::chrono::duration<double, std::milli>(*mapped - pressed).count());
    std::fflush(stdout);
    // Shown long enough for the page to settle, as a user would look at it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    press_shortcut(display);
    if (!wait_for(display, UnmapNotify, name)) {
      std::fprintf(stderr, "show latency: the window '%s' was not hidden in 5 s\n", name);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
  }
  std::printf("\n");
  XCloseDisplay(display);
}
