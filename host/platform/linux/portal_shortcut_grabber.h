// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts), for
// Wayland sessions.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

#include "platform/shortcut_grabber.h"

namespace lucidra::platform {

// Talks to the portal on `bus` as the program whose desktop entry is `app_id`.desktop. A grab
// the portal cannot make (no portal, or the user declined) goes to `fallback` when there is
// one, else fails with a plain reason.
std::unique_ptr<ShortcutGrabber> make_portal_shortcut_grabber(
    GDBusConnection* bus, std::string app_id, ShortcutGrabber::Handler handler,
    std::unique_ptr<ShortcutGrabber> fallback);

}  // namespace lucidra::platform
