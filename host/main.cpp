// The Linux program: the shell with the GTK 3 + WebKitGTK backend, the updater that replaces
// this file in place and speaks to the release host from a child process, paste back and the
// selection fill on X11, and the automation hooks of the system tests.
#include "app.h"
#include "app_start.h"
#include "platform/paste_back.h"
#include "platform/selection_read.h"
#include "shell/gtk/automation.h"
#include "shell/gtk/gtk_backend.h"
#include "shell/paste_back_service.h"
#include "shell/selection_service.h"
#include "updater/http_fetch_child.h"
#include "updater/own_file_installer.h"

#include <string_view>

int main(int argc, char** argv) {
  using namespace lucidra;
  // An update transfer started by the running program: nothing else of the program runs.
  if (argc == 2 && std::string_view(argv[1]) == updater::transfer_argument)
    return updater::serve_transfer();
  ProgramExtras extras;
  extras.install_update = updater::own_file_installer();
  extras.fetch_update = [](const updater::FetchRequest& request) {
    return updater::fetch_in_child(request);
  };
  extras.services.push_back(std::make_unique<shell::PasteBackService>(platform::make_paste_back));
  extras.services.push_back(
      std::make_unique<shell::SelectionService>(platform::make_selection_read));
  extras.install = shell::gtk::install_automation_hooks;
  // Hidden for long, the panel's web process ends; the page comes back when it is wanted.
  extras.release_page_after = page_release_delay();
  run([](const manifest::AppContext&) { return std::make_unique<shell::gtk::GtkBackend>(); },
      std::move(extras));
}
