// The Linux program: the shell with the GTK 3 + WebKitGTK backend, the updater that replaces
// this file in place, paste back on X11, and the automation hooks of the system tests.
#include "app.h"
#include "platform/paste_back.h"
#include "shell/gtk/automation.h"
#include "shell/gtk/gtk_backend.h"
#include "shell/paste_back_service.h"
#include "updater/this_build.h"

int main() {
  using namespace lucidra;
  ProgramExtras extras;
  extras.install_update = updater::own_file_installer();
  extras.services.push_back(std::make_unique<shell::PasteBackService>(platform::make_paste_back));
  extras.install = shell::gtk::install_automation_hooks;
  run([](const manifest::AppContext&) { return std::make_unique<shell::gtk::GtkBackend>(); },
      std::move(extras));
}
