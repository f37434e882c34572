/*
 * Finds the active window when it belongs to another program, and asks for a window to become
 * active again. `find()` filters the answer of `active()`, which prefers the window manager's
 * record and falls back to the input focus; `activate()` chooses between the same two routes.
 * Requests that name a window run inside GDK error traps, since that window can vanish at any
 * moment and an untrapped X error ends the process by default.
 */
#include "platform/linux/x11_target_window.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace lucidra::platform::x11 {

TargetWindow::TargetWindow(GdkDisplay* display)
    : gdk_(display), display_(GDK_DISPLAY_XDISPLAY(display)), root_(DefaultRootWindow(display_)) {}

Window TargetWindow::find() const {
  const Window window = active();
  return window != None && !gdk_x11_window_lookup_for_display(gdk_, window) ? window : None;
}

Window TargetWindow::active() const {
  // A record that holds None still counts as an answer: the input focus is asked only when the
  // window manager does not support the hint.
  if (auto net = net_active_window()) return *net;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus == PointerRoot ? None : focus;
}

std::optional<Window> TargetWindow::net_active_window() const {
  if (!gdk_x11_screen_supports_net_wm_hint(gdk_display_get_default_screen(gdk_),
                                           gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW")))
    return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window active = None;
  gdk_x11_display_error_trap_push(gdk_);
  const int status = XGetWindowProperty(display_, root_, atom("_NET_ACTIVE_WINDOW"), 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  gdk_x11_display_error_trap_pop_ignored(gdk_);
  // Xlib delivers format 32 items as `unsigned long`, 8 bytes each on 64-bit Linux, so the value
  // must not be read through a 32-bit type.
  if (status == Success && data && count == 1 && format == 32)
    active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return active;
}

bool TargetWindow::viewable(Window window) const {
  XWindowAttributes attributes{};
  gdk_x11_display_error_trap_push(gdk_);
  const Status status = XGetWindowAttributes(display_, window, &attributes);
  const bool failed = gdk_x11_display_error_trap_pop(gdk_) != 0;
  // A destroyed window gives false through the trapped error; one that is unmapped, or has an
  // unmapped ancestor, gives false through its map state.
  return status != 0 && !failed && attributes.map_state == IsViewable;
}

// Window managers honour an activation that a pager asks for (source 2), with the time of the
// user's last input to this program.
void TargetWindow::activate(Window window) const {
  gdk_x11_display_error_trap_push(gdk_);
  if (net_active_window()) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = static_cast<long>(gdk_x11_display_get_user_time(gdk_));
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  }
  // Collects errors while the trap is still set. It waits for the X server, not for the window
  // manager, so the window may not be active yet on return.
  XSync(display_, False);
  gdk_x11_display_error_trap_pop_ignored(gdk_);
}

}  // namespace lucidra::platform::x11
