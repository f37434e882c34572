#include "shell/settings_window.h"

#include "shell/application.h"
#include "shell/window.h"

namespace lucidra::shell {

manifest::WindowRecord settings_window_record() {
  manifest::WindowRecord r;
  r.label = "settings";
  r.page = "index.html#/settings";
  r.title = "Lucidra \u2014 Settings";
  r.width = 420;
  r.height = 360;
  r.min_width = 380;
  r.min_height = 320;
  return r;
}

void open_settings_window(Shell& shell) {
  if (Window* existing = shell.window("settings")) {
    (void)existing->show();
    (void)existing->set_focus();
    return;
  }
  (void)shell.create_window(settings_window_record());
}

}  // namespace lucidra::shell
