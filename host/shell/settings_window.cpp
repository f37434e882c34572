/*
 * Reveals the settings window when one is open and otherwise builds it from a fixed record.
 */
#include "shell/settings_window.h"

#include "shell/shell.h"
#include "shell/window.h"

namespace lucidra::shell {

manifest::WindowRecord settings_window_record() {
  // open_settings_window() finds the window by this same label, so the two must change together.
  return {.label = "settings",
          .page = "index.html#/settings",
          .title = "Lucidra \u2014 Settings",
          .width = 420,
          .height = 360,
          .min_width = 380,
          .min_height = 320};
}

void open_settings_window(Shell& shell) {
  if (Window* existing = shell.window("settings")) {
    reveal(*existing);
    return;
  }
  (void)shell.create_window(settings_window_record());
}

}  // namespace lucidra::shell
