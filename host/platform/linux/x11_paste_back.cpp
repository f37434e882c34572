// Paste back on X11: the window noted when the panel was shown gets the focus back the way window
// managers accept it, and Ctrl+V arrives through XTest by the current keymap's key codes.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>

#include "platform/linux/x11_clipboard_hold.h"
#include "platform/linux/x11_poll.h"
#include "platform/linux/x11_target_window.h"
#include "platform/paste_back.h"

namespace lucidra::platform {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollEvery = 10ms;
constexpr auto kFocusLimit = 1500ms;
constexpr auto kModifiersLimit = 10s;

class X11PasteBack final : public PasteBack {
 public:
  explicit X11PasteBack(GdkDisplay* display)
      : gdk_(display), display_(GDK_DISPLAY_XDISPLAY(display)), windows_(display) {}

  void remember_target() override { target_ = windows_.find(); }

  void paste(const std::string& text, std::chrono::milliseconds time_limit, Done done) override;

 private:
  struct Run;

  // Whether any key that the keymap uses as a modifier is down now.
  bool modifier_held() const {
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    XModifierKeymap* map = XGetModifierMapping(display_);
    bool held = false;
    for (int i = 0; map && i < 8 * map->max_keypermod && !held; ++i) {
      const KeyCode code = map->modifiermap[i];
      held = code != 0 && (keys[code / 8] & (1 << (code % 8)));
    }
    if (map) XFreeModifiermap(map);
    return held;
  }

  // Ctrl+V by the key codes that carry those symbols in the keymap in force now, so that the
  // paste works under any layout.
  std::expected<void, std::string> send_paste_keys() const {
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(display_, XK_v);
    if (control == 0 || v == 0) return std::unexpected(std::string("the keymap has no Ctrl or V key"));
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    XTestFakeKeyEvent(display_, v, True, CurrentTime);
    XTestFakeKeyEvent(display_, v, False, CurrentTime);
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XFlush(display_);
    return {};
  }

  GdkDisplay* gdk_;
  Display* display_;
  x11::TargetWindow windows_;
  Window target_ = None;
  std::unique_ptr<Run> run_;  // the paste under way, if any
};

// One paste: save the clipboard, hold the rewrite there, wait for the modifiers, activate the
// target, wait for its focus, send the keys, wait for its read, put the saved text back.
struct X11PasteBack::Run {
  Run(X11PasteBack& owner, Window target, std::string text, std::chrono::milliseconds time_limit,
      Done done)
      : owner(owner), target(target), text(std::move(text)), time_limit(time_limit),
        done(std::move(done)) {}

  X11PasteBack& owner;
  Window target;
  std::string text;
  std::chrono::milliseconds time_limit;
  Done done;
  std::optional<std::string> saved;
  std::unique_ptr<x11::ClipboardHold> hold;
  x11::Poll poll;

  void start() {
    gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
                               [](GtkClipboard*, const gchar* was, gpointer self) {
      auto* run = static_cast<Run*>(self);
      if (was) run->saved = was;
      run->hold = std::make_unique<x11::ClipboardHold>(run->owner.gdk_, run->text, run->target,
                                                       [run] { run->taken(); });
      run->poll.until([run] { return !run->owner.modifier_held(); }, kPollEvery,
                      kModifiersLimit, [run](bool released) { run->modifiers_released(released); });
    }, this);
  }

  void modifiers_released(bool released) {
    if (!released) return finish(std::unexpected(std::string(kKeysHeldText)));
    if (!owner.windows_.viewable(target))
      return finish(std::unexpected(std::string(kTargetGoneText)));
    owner.windows_.activate(target);
    poll.until([this] { return owner.windows_.focused(target); }, kPollEvery, kFocusLimit,
               [this](bool has_focus) { focus_given(has_focus); });
  }

  void focus_given(bool has_focus) {
    if (!has_focus)
      return finish(std::unexpected(
          std::string(owner.windows_.viewable(target) ? kTargetRefusedText : kTargetGoneText)));
    if (auto sent = owner.send_paste_keys(); !sent) return finish(sent);
    // A target that never reads the clipboard gets the saved text back after the limit.
    poll.until([] { return false; }, time_limit, time_limit, [this](bool) {
      restore();
      finish(std::unexpected(std::string(kPasteNotTakenText)));
    });
  }

  void taken() {
    poll.stop();
    restore();
    finish({});
  }

  // With no text saved there is nothing to bring back, and the rewrite stays.
  void restore() {
    if (saved)
      gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), saved->c_str(),
                             static_cast<gint>(saved->size()));
  }

  // Ends the run: the rewrite stays on the clipboard unless restore() replaced it.
  void finish(std::expected<void, std::string> outcome) {
    Done report = std::move(done);
    owner.run_.reset();  // destroys this run
    report(std::move(outcome));
  }
};

void X11PasteBack::paste(const std::string& text, std::chrono::milliseconds time_limit, Done done) {
  if (run_) return done(std::unexpected(std::string("a paste is already under way")));
  if (target_ == None || !windows_.viewable(target_)) {
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(),
                           static_cast<gint>(text.size()));
    return done(std::unexpected(std::string(kTargetGoneText)));
  }
  run_ = std::make_unique<Run>(*this, target_, text, time_limit, std::move(done));
  run_->start();
}

}  // namespace

std::expected<std::unique_ptr<PasteBack>, std::string> make_paste_back() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display))
    return std::unexpected(std::string("paste back needs an X11 display"));
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(GDK_DISPLAY_XDISPLAY(display), &event, &error, &major, &minor))
    return std::unexpected(std::string("the X server has no XTest extension"));
  return std::make_unique<X11PasteBack>(display);
}

}  // namespace lucidra::platform
