// Which way global shortcuts reach the program: an X11 session grabs keys on the X server; a
// Wayland session asks the desktop portal, and grabs on X11 only when a grab the portal cannot
// make is wanted by windows that run on X11 (XWayland), where the grab sees X11 windows' keys.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "platform/linux/portal_shortcut_grabber.h"
#include "platform/linux/x11_shortcut_grabber.h"

namespace lucidra::platform {

std::expected<std::unique_ptr<ShortcutGrabber>, std::string> make_shortcut_grabber(
    ShortcutGrabber::Handler handler) {
  GdkDisplay* display = gdk_display_get_default();
  const bool on_x11 = display && GDK_IS_X11_DISPLAY(display);
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!wayland || !*wayland) {
    if (!on_x11) return std::unexpected(std::string("global shortcuts need an X11 display"));
    return make_x11_shortcut_grabber(display, std::move(handler));
  }
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    const std::string why = error ? error->message : "unknown error";
    g_clear_error(&error);
    if (on_x11) return make_x11_shortcut_grabber(display, std::move(handler));
    return std::unexpected("the desktop offers no global shortcuts (no session bus: " + why + ")");
  }
  // The Wayland app id, which GTK takes from the program name, names the desktop entry.
  const char* app_id = g_get_prgname();
  auto fallback = on_x11 ? make_x11_shortcut_grabber(display, handler) : nullptr;
  auto grabber = make_portal_shortcut_grabber(bus, app_id ? app_id : "", std::move(handler),
                                              std::move(fallback));
  g_object_unref(bus);
  return grabber;
}

}  // namespace lucidra::platform
