#include "app.h"

#include <cstdlib>

#include "app_start.h"
#include "autostart_commands.h"
#include "base/fatal.h"
#include "host_commands.h"
#include "platform/paste_back.h"
#include "platform/token_store.h"
#include "shell/gtk/automation.h"
#include "shell/gtk/gtk_backend.h"
#include "shell/paste_back_service.h"
#include "shell/shell.h"
#include "shell/updater_service.h"
#include "updater/this_build.h"

namespace lucidra {

void run() {
  shell::ShellBuilder builder;
  // The shell initialises the services in this order, before any window exists.
  add_common_services(builder);
  builder.service(std::make_unique<shell::UpdaterService>(updater::this_build_settings(),
                                                          updater::own_file_installer()));
  builder.service(std::make_unique<shell::PasteBackService>(platform::make_paste_back));
  builder.setup(setup);

  manifest::AppContext context = build_context_on_large_stack();
  const std::unique_ptr<platform::TokenStore> tokens = platform::make_token_store(context.identifier);
  shell::Shell app(std::move(builder), std::move(context),
                   std::make_unique<shell::gtk::GtkBackend>());
  add_host_commands(app, *tokens);
  add_autostart_commands(app);
  shell::gtk::install_automation_hooks(app);
  auto status = app.run();
  if (!status) base::fatal("error while running Lucidra Desktop: " + status.error());
  std::exit(*status);
}

}  // namespace lucidra
