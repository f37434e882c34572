// What tests may do to the running program: only when the build allows it and the program was
// started with LUCIDRA_AUTOMATION=1.
#pragma once

namespace lucidra::shell {

class Shell;

bool automation_enabled();

// WebDriver attaches through the web context; until there is a tray, SIGUSR2 opens the settings
// window (SIGUSR1 belongs to the JavaScript engine's collector).
void install_automation_hooks(Shell& shell);

}  // namespace lucidra::shell
