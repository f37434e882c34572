// What tests may do to the running program: only when the build allows it and the program was
// started with LUCIDRA_AUTOMATION=1.
#pragma once

#include <webkit2/webkit2.h>

namespace lucidra::shell {
class Shell;
}

namespace lucidra::shell::gtk {

bool automation_enabled();

// Lets WebDriver attach to the context; its session drives the panel's web view.
void allow_automation(WebKitWebContext* context);

// SIGUSR2 opens the settings window, so tests reach it without a tray (SIGUSR1 belongs to the
// JavaScript engine's collector).
void install_automation_hooks(Shell& shell);

}  // namespace lucidra::shell::gtk
