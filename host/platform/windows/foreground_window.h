// The foreground window as a paste target: which window counts, which one the user was in, and
// bringing it back to the foreground in the ways Windows accepts from a background program.
#pragma once

#include <windows.h>

namespace lucidra::platform {

// A window of another program that can take typed text: not one of this program's own, not
// the desktop, the taskbar or its notification area.
bool can_take_paste(HWND window);

// The window the user was in: the foreground window if it can take a paste, else the highest
// one in the Z order that can. The panel shown from the tray comes after the taskbar and this
// program's own menu held the foreground, and activation had put the user's window on top of
// the others. Always-on-top, tool, hidden and minimised windows are passed over there; nullptr
// when none is left.
HWND paste_target();

// Makes `window` the foreground window, restoring it when minimised; true when it is now.
bool bring_to_foreground(HWND window);

}  // namespace lucidra::platform
