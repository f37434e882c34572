#include "app.h"

#include <cstdlib>
#include <optional>

#include "autostart_commands.h"
#include "base/fatal.h"
#include "deep_link.h"
#include "host_commands.h"
#include "platform/executable_file.h"
#include "platform/shortcut_grabber.h"
#include "platform/thread.h"
#include "platform/token_store.h"
#include "platform/url_scheme.h"
#include "shell/clipboard_service.h"
#include "shell/deep_link_service.h"
#include "shell/gtk/automation.h"
#include "shell/gtk/gtk_backend.h"
#include "shell/opener_service.h"
#include "shell/process_service.h"
#include "shell/shell.h"
#include "shell/shortcut_service.h"
#include "shell/single_instance_service.h"
#include "shell/tray_menu.h"
#include "shell/updater_service.h"
#include "shell/window.h"
#include "updater/this_build.h"

namespace lucidra {
namespace {

// The generated context is built in one deep call over the compiled-in tables; the main
// thread's stack is 1 MiB on Windows, so the context gets a thread with a stack of its own,
// large enough on every platform, while the main thread waits.
constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;

manifest::AppContext build_context_on_large_stack() {
  std::optional<std::expected<manifest::AppContext, std::string>> built;
  if (!platform::run_on_thread_with_stack(context_stack_bytes,
                                          [&] { built = manifest::build_context(); }))
    base::fatal("unable to create thread with 8MiB stack");
  if (!built || !*built)
    base::fatal("the generated application context failed during its creation: " +
                (built ? built->error() : std::string("no result")));
  return std::move(**built);
}

// The set-up hook, called once the panel exists: the tray (its failure stops the start), the
// URL scheme for this executable, then the panel shown and focused. The last two are comfort
// only, so their failures are ignored.
std::expected<void, std::string> setup(shell::Shell& shell) {
  if (auto tray = shell::build_tray(shell); !tray) return tray;
  if (auto executable = platform::own_executable_file())
    (void)platform::register_url_scheme("lucidra", shell.context().identifier, *executable);
  if (shell::Window* main = shell.window("main")) shell::reveal(*main);
  return {};
}

}  // namespace

void run() {
  shell::ShellBuilder builder;
  // The shell initialises the services in this order, before any window exists.
  builder
      .service(std::make_unique<shell::DeepLinkService>())
      .service(std::make_unique<shell::SingleInstanceService>(on_second_instance))
      .service(std::make_unique<shell::ShortcutService>(platform::make_shortcut_grabber))
      .service(std::make_unique<shell::ClipboardService>())
      .service(std::make_unique<shell::ProcessService>())
      .service(std::make_unique<shell::OpenerService>())
      .service(std::make_unique<shell::UpdaterService>(updater::this_build_settings(),
                                                       updater::own_file_installer()));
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
