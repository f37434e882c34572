#include "app.h"

#include <cstdlib>

#include "app_start.h"
#include "autostart_commands.h"
#include "base/fatal.h"
#include "build_settings.h"
#include "host_commands.h"
#include "platform/executable_file.h"
#include "platform/token_store.h"
#include "platform/url_scheme.h"
#include "shell/single_instance_service.h"
#include "shell/updater_service.h"
#include "updater/program_settings.h"

namespace lucidra {

void run(const BackendMaker& make_backend, ProgramExtras extras) {
  // First of all: a later launch hands its command line to the running instance here and ends,
  // without the context, the toolkit, the web context or any service.
  shell::StartClaim instance = shell::claim_instance_at_start(build::identifier);
  manifest::AppContext context = build_context_on_large_stack();
  shell::ShellBuilder builder;
  // The shell initialises the services in this order, before any window exists.
  add_common_services(builder, std::move(instance));
  for (auto& service : extras.services) builder.service(std::move(service));
  builder.service(std::make_unique<shell::UpdaterService>(
      updater::program_settings(context.update.endpoints, context.update.pubkey,
                                context.version.to_string(), context.bundle_type),
      std::move(extras.fetch_update), std::move(extras.install_update)));
  builder.setup([release_page_after = extras.release_page_after](shell::Shell& shell) {
    return setup(shell, release_page_after);
  });

  // Before the backend: the links reach this executable even when it cannot show anything.
  // Registering is comfort only, so a failure is ignored.
  if (auto executable = platform::own_executable_file())
    (void)platform::register_url_scheme("lucidra", context.identifier, *executable);
  std::unique_ptr<shell::Backend> backend = make_backend(context);

  const std::unique_ptr<platform::TokenStore> tokens = platform::make_token_store(context.identifier);
  shell::Shell app(std::move(builder), std::move(context), std::move(backend));
  add_host_commands(app, *tokens);
  add_autostart_commands(app);
  if (extras.install) extras.install(app);
  auto status = app.run();
  if (!status) base::fatal("error while running Lucidra Desktop: " + status.error());
  std::exit(*status);
}

}  // namespace lucidra
