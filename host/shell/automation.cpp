/*
 * Lets SIGUSR2 open the settings window, provided the build and the environment both allow it.
 */
#include "shell/automation.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdlib>
#include <string_view>

#include "build_settings.h"
#include "shell/settings_window.h"

namespace lucidra::shell {

bool automation_enabled() {
  const char* wanted = std::getenv("LUCIDRA_AUTOMATION");
  return build::allow_automation && wanted && std::string_view(wanted) == "1";
}

void install_automation_hooks(Shell& shell) {
  if (!automation_enabled()) return;
  // GLib runs this callback from the main loop, not inside the signal handler, so it may build a
  // window; `shell` must outlive the source.
  g_unix_signal_add(SIGUSR2, [](gpointer data) -> gboolean {
    open_settings_window(*static_cast<Shell*>(data));
    return G_SOURCE_CONTINUE;
  }, &shell);
}

}  // namespace lucidra::shell
