// The user's action that a window is about to take the focus for (a global shortcut's press),
// kept until a window does; the desktop lets a window come to the front only for such an action.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "platform/shortcut_grabber.h"

namespace lucidra::shell::gtk {

class FocusRequest {
 public:
  void expect(const platform::Activation& activation) { pending_ = activation; }
  // Brings `window` to the front with the keyboard, for the expected action when there is one:
  // with its activation token on Wayland (xdg-activation), else with its event time.
  void present(GtkWindow* window);

 private:
  std::optional<platform::Activation> pending_;
};

}  // namespace lucidra::shell::gtk
