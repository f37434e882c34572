// Global shortcuts as X11 key grabs: what an X11 session uses, and the fallback of a Wayland
// session whose windows run on X11 (XWayland).
#pragma once

#include <gdk/gdk.h>

#include <memory>

#include "platform/shortcut_grabber.h"

namespace lucidra::platform {

// `display` must be GDK's X11 display.
std::unique_ptr<ShortcutGrabber> make_x11_shortcut_grabber(GdkDisplay* display,
                                                           ShortcutGrabber::Handler handler);

}  // namespace lucidra::platform
