// What the running instance does with a later launch's command line.
#pragma once

#include "platform/handoff_message.h"

namespace lucidra {

namespace shell {
class Shell;
}

// The second-instance callback: a relayed link goes to every listening page as
// "deep-link-auth", then the panel is shown and focused; without a link the panel is shown and
// focused too, unless the launch is a start in the tray, which changes nothing.
void on_second_instance(shell::Shell& shell, const platform::HandOff& handoff);

}  // namespace lucidra
