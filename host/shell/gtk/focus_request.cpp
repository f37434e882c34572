#include "shell/gtk/focus_request.h"

#include <utility>

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace lucidra::shell::gtk {

void FocusRequest::present(GtkWindow* window) {
  const auto activation = std::exchange(pending_, std::nullopt);
  if (!activation) {
    gtk_window_present(window);
    return;
  }
#ifdef GDK_WINDOWING_WAYLAND
  // GDK hands the token to the compositor with the focus request that present makes.
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (!activation->token.empty() && GDK_IS_WAYLAND_DISPLAY(display))
    gdk_wayland_display_set_startup_notification_id(display, activation->token.c_str());
#endif
  gtk_window_present_with_time(window, activation->time != 0 ? activation->time : GDK_CURRENT_TIME);
}

}  // namespace lucidra::shell::gtk
