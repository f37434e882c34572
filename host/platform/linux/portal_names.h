// The names a program writes when it talks to the desktop portal's GlobalShortcuts interface:
// shortcut ids, preferred triggers and the object paths of requests and sessions.
#pragma once

#include <string>
#include <string_view>

#include "base/shortcut.h"

namespace lucidra::platform {

// The trigger in the freedesktop.org shortcuts notation that the portal expects: the modifiers
// CTRL, ALT, SHIFT and LOGO, then the XKB key name, joined by "+" ("CTRL+SHIFT+a").
std::string portal_trigger(const base::Shortcut& shortcut);

// A stable id for the shortcut, so that the desktop finds the user's earlier choice for it
// again on the next start ("ctrl-shift-a").
std::string portal_shortcut_id(const base::Shortcut& shortcut);

// The object path the portal gives the request or session with `token`, made by the caller
// with its unique bus name: "/org/freedesktop/portal/desktop/<kind>/<sender>/<token>", where
// the sender loses its leading ':' and each '.' becomes '_'.
std::string portal_object_path(std::string_view kind, std::string_view unique_name,
                               std::string_view token);

}  // namespace lucidra::platform
