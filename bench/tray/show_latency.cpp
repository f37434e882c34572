// Show latency of a hidden panel: the time from the global shortcut's key press reaching the X
// server (sent through XTest) to the panel's window being mapped, over several rounds; the same
// shortcut hides it again between rounds. Prints each round in milliseconds on one line. With
// --painted, each round is the time until the mapped window shows drawn content (its top strip
// holds more than two colours: the header's text on its background, where a window not drawn yet
// is one colour), printed as "mapped/painted".
//   bench_show_latency WINDOW_NAME ROUNDS [--painted]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "../x11_window_name.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Seen {
  Clock::time_point at;
  Window window;
};

// Waits for a MapNotify (or UnmapNotify) of a top-level window with the given name.
std::optional<Seen> wait_for(Display* display, int type, const char* name) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      const auto at = Clock::now();
      if (event.type != type) continue;
      const Window window = type == MapNotify ? event.xmap.window : event.xunmap.window;
      if (window_named(display, window, name)) return Seen{at, window};
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 50);
  }
  return std::nullopt;
}

bool drawn(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  const int height = attributes.height < 48 ? attributes.height : 48;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, height, AllPlanes, ZPixmap);
  if (!image) return false;
  unsigned long colours[3];
  int seen = 0;
  for (int y = 0; y < height && seen < 3; ++y) {
    for (int x = 0; x < attributes.width && seen < 3; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      if (std::find(colours, colours + seen, pixel) == colours + seen) colours[seen++] = pixel;
    }
  }
  XDestroyImage(image);
  return seen >= 3;
}

// Waits until the mapped window shows drawn content.
std::optional<Clock::time_point> wait_painted(Display* display, Window window) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    if (drawn(display, window)) return Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::nullopt;
}

// A window may go away between the map and the look at it; such errors only mean "not yet".
int ignore_errors(Display*, XErrorEvent*) { return 0; }

void press_shortcut(Display* display) {
  const KeyCode keys[] = {XKeysymToKeycode(display, XK_Control_L),
                          XKeysymToKeycode(display, XK_Shift_L), XKeysymToKeycode(display, XK_a)};
  for (KeyCode key : keys) XTestFakeKeyEvent(display, key, True, CurrentTime);
  for (int i = 2; i >= 0; --i) XTestFakeKeyEvent(display, keys[i], False, CurrentTime);
  XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
  const bool painted = argc == 4 && std::strcmp(argv[3], "--painted") == 0;
  if (argc != 3 && !painted) {
    std::fprintf(stderr, "usage: %s WINDOW_NAME ROUNDS [--painted]\n", argv[0]);
    return 2;
  }
  const char* name = argv[1];
  const int rounds = std::atoi(argv[2]);
  XSetErrorHandler(ignore_errors);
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
    const auto ms = [&](Clock::time_point at) {
      return std::chrono::duration<double, std::milli>(at - pressed).count();
    };
    std::printf("%s%.2f", round ? " " : "", ms(mapped->at));
    if (painted) {
      const auto drawn_at = wait_painted(display, mapped->window);
      if (!drawn_at) {
        std::fprintf(stderr, "show latency: the window '%s' showed no content in 5 s\n", name);
        return 1;
      }
      std::printf("/%.2f", ms(*drawn_at));
    }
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
