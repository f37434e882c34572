#include "deep_link.h"

#include "platform/autostart.h"
#include "shell/deep_link_service.h"
#include "shell/events.h"
#include "shell/shell.h"
#include "shell/window.h"

namespace lucidra {

void on_second_instance(shell::Shell& shell, const platform::HandOff& handoff) {
  if (const auto link = shell::relayed_link(handoff.arguments))
    shell.events().emit("deep-link-auth", *link);
  else if (platform::is_tray_start(handoff.arguments))
    return;  // the start at sign-in found the program running: it waits in the tray already
  if (shell::Window* main = shell.window("main")) shell::reveal(*main);
}

}  // namespace lucidra
