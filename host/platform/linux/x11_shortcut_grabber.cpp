// Global shortcuts as X11 key grabs on the root window, read through a GDK event filter.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <map>
#include <set>

#include "platform/linux/x11_shortcut_grabber.h"

namespace lucidra::platform {
namespace {

// Lock modifiers must not change what a combination means, so each is grabbed with and
// without them: Caps Lock (LockMask) and Num Lock (usually Mod2Mask).
constexpr unsigned ignored_masks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned relevant_mask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

unsigned x_modifiers(unsigned m) {
  return ((m & base::kModifierCtrl) ? ControlMask : 0) | ((m & base::kModifierShift) ? ShiftMask : 0) |
         ((m & base::kModifierAlt) ? Mod1Mask : 0) | ((m & base::kModifierSuper) ? Mod4Mask : 0);
}

class X11ShortcutGrabber : public ShortcutGrabber {
 public:
  X11ShortcutGrabber(GdkDisplay* display, Handler handler)
      : gdk_(display), display_(GDK_DISPLAY_XDISPLAY(display)), handler_(std::move(handler)) {
    root_ = DefaultRootWindow(display_);
    // Held keys then repeat as presses only, with no release between them.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
    gdk_window_add_filter(gdk_get_default_root_window(), &X11ShortcutGrabber::filter, this);
  }

  ~X11ShortcutGrabber() override {
    gdk_window_remove_filter(gdk_get_default_root_window(), &X11ShortcutGrabber::filter, this);
    while (!grabs_.empty()) release(grabs_.begin()->first);
  }

  void grab(int id, const base::Shortcut& shortcut, std::string_view, Done done) override {
    auto grabbed = grab_now(id, shortcut);
    if (grabbed)
      done(base::canonical_text(shortcut));
    else
      done(std::unexpected(grabbed.error()));
  }

  void release(int id) override {
    auto it = grabs_.find(id);
    if (it == grabs_.end()) return;
    ungrab(it->second);
    held_.erase(id);
    grabs_.erase(it);
  }

 private:
  struct Grab {
    KeyCode code;
    unsigned mods;
  };

  std::expected<void, std::string> grab_now(int id, const base::Shortcut& shortcut) {
    const KeySym sym = XStringToKeysym(shortcut.key.c_str());
    if (sym == NoSymbol) return std::unexpected("unknown key " + shortcut.key);
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code == 0) return std::unexpected("the keyboard has no key " + shortcut.key);
    const Grab g{code, x_modifiers(shortcut.modifiers)};

    gdk_x11_display_error_trap_push(gdk_);
    for (unsigned extra : ignored_masks)
      XGrabKey(display_, g.code, g.mods | extra, root_, False, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    if (gdk_x11_display_error_trap_pop(gdk_) != 0) {
      ungrab(g);
      return std::unexpected(std::string("the key combination is taken by another program"));
    }
    grabs_[id] = g;
    return {};
  }

  void ungrab(const Grab& g) {
    gdk_x11_display_error_trap_push(gdk_);
    for (unsigned extra : ignored_masks) XUngrabKey(display_, g.code, g.mods | extra, root_);
    XSync(display_, False);
    gdk_x11_display_error_trap_pop_ignored(gdk_);
  }

  static GdkFilterReturn filter(GdkXEvent* native, GdkEvent*, gpointer data) {
    auto* self = static_cast<X11ShortcutGrabber*>(data);
    auto* ev = static_cast<XEvent*>(native);
    if (ev->type != KeyPress && ev->type != KeyRelease) return GDK_FILTER_CONTINUE;
    const bool press = ev->type == KeyPress;
    for (const auto& [id, g] : self->grabs_) {
      if (ev->xkey.keycode != g.code) continue;
      // A release often comes with the modifiers already let go: match it by key alone.
      if (press && (ev->xkey.state & relevant_mask) != g.mods) continue;
      const int which = id;
      if (press) {
        if (!self->held_.insert(which).second) return GDK_FILTER_REMOVE;  // auto-repeat
      } else if (!self->held_.erase(which)) {
        continue;
      }
      // The X server's time of the key event lets the window shown for it take the focus.
      self->handler_(which, press, Activation{{}, static_cast<std::uint32_t>(ev->xkey.time)});
      return GDK_FILTER_REMOVE;
    }
    return GDK_FILTER_CONTINUE;
  }

  GdkDisplay* gdk_;
  Display* display_;
  Window root_;
  Handler handler_;
  std::map<int, Grab> grabs_;
  std::set<int> held_;
};

}  // namespace

std::unique_ptr<ShortcutGrabber> make_x11_shortcut_grabber(GdkDisplay* display,
                                                           ShortcutGrabber::Handler handler) {
  return std::make_unique<X11ShortcutGrabber>(display, std::move(handler));
}

}  // namespace lucidra::platform
