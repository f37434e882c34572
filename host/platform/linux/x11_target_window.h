// The window the user was in when the panel was called, on X11: the window manager's active
// window when it belongs to another program. Paste back gives it the focus back and types into
// it; the selection fill reads what that window's program has selected.
#pragma once

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <optional>

namespace lucidra::platform::x11 {

class TargetWindow {
 public:
  explicit TargetWindow(GdkDisplay* display);

  // The active window unless it is one of this program's own (the settings window, the panel
  // itself); None when there is no other.
  Window find() const;

  bool viewable(Window window) const;
  bool focused(Window window) const { return viewable(window) && active() == window; }
  // Asks for `window` to become the active window, the way window managers accept it.
  void activate(Window window) const;

  Display* display() const { return display_; }

 private:
  // The window manager's record of the active window; without a manager, the input focus.
  Window active() const;
  std::optional<Window> net_active_window() const;
  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

  GdkDisplay* gdk_;
  Display* display_;
  Window root_;
};

}  // namespace lucidra::platform::x11
