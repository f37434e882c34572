// The window the user was in when the panel was called, the one that paste back types into and
// the selection fill copies from: which window counts, which one it was, and bringing it back to
// the foreground in the ways Windows accepts from a background program.
#pragma once

#include <windows.h>

namespace lucidra::platform {

// A window of another program that can take typed keys: not one of this program's own, not
// the desktop, the taskbar or its notification area.
bool can_take_keys(HWND window);

// The window the user was in: the foreground window if it can take keys, else the highest
// one in the Z order that can. The panel shown from the tray comes after the taskbar and this
// program's own menu held the foreground, and activation had put the user's window on top of
// the others. Always-on-top, tool, hidden and minimised windows are passed over there; nullptr
// when none is left.
HWND find_target_window();

// Makes `window` the foreground window, restoring it when minimised; true when it is now.
bool bring_to_foreground(HWND window);

}  // namespace lucidra::platform
