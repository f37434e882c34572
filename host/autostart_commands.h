// The bridge's autostart operations: `autostart.is_enabled` answers whether the program starts
// when the user signs in, `autostart.set` ({ enabled }) turns that on or off. They are on the
// permission set, which grants them to the settings window only.
#pragma once

#include "shell/shell.h"

namespace lucidra {

void add_autostart_commands(shell::Shell& shell);

}  // namespace lucidra
