#include "deep_link.h"

#include "shell/deep_link_service.h"
#include "shell/events.h"
#include "shell/shell.h"
#include "shell/window.h"

namespace lucidra {

void on_second_instance(shell::Shell& shell, const platform::HandOff& handoff) {
  const auto link = shell::relayed_link(handoff.arguments);
  if (!link) return;
  shell.events().emit("deep-link-auth", *link);
  if (shell::Window* main = shell.window("main")) shell::reveal(*main);
}

}  // namespace lucidra
