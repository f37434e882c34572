// One press of the shortcut Ctrl+Shift+A through XTest, timed against the wall clock so that
// another process (the page) can be compared with it: prints the moment the key reached the X
// server and the moment a top-level window of the given name (or the window manager's frame
// holding it) was mapped, in milliseconds since the epoch, on one line.
//   bench_press_shortcut WINDOW_NAME
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <cstdio>

#include "../x11_window_name.h"

namespace {

double epoch_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The window itself, or under a window manager the frame that holds it.
bool holds_named(Display* display, Window window, const char* name) {
  if (window_named(display, window, name)) return true;
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) found = holds_named(display, children[i], name);
  if (children) XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s WINDOW_NAME\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "press: cannot open the display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  const KeyCode keys[] = {XKeysymToKeycode(display, XK_Control_L),
                          XKeysymToKeycode(display, XK_Shift_L), XKeysymToKeycode(display, XK_a)};
  XSync(display, False);
  for (KeyCode key : keys) XTestFakeKeyEvent(display, key, True, CurrentTime);
  for (int i = 2; i >= 0; --i) XTestFakeKeyEvent(display, keys[i], False, CurrentTime);
  // The server has the keys once it answered the round trip.
  XSync(display, False);
  const double pressed = epoch_ms();
  const double deadline = pressed + 5000;
  while (epoch_ms() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && holds_named(display, event.xmap.window, argv[1])) {
        std::printf("%.3f %.3f\n", pressed, epoch_ms());
        XCloseDisplay(display);
        return 0;
      }
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 20);
  }
  std::fprintf(stderr, "press: the window '%s' was not mapped in 5 s\n", argv[1]);
  return 1;
}
