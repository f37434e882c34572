#include "app.h"

#include <cstdlib>
#include <optional>

#include "fatal.h"
#include "platform/thread.h"
#include "commands.h"
#include "shell/application.h"
#include "shell/automation.h"
#include "shell/clipboard_service.h"
#include "shell/opener_service.h"
#include "shell/shortcut_service.h"
#include "shell/window.h"

namespace lucidra {
namespace {

constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;

manifest::AppContext build_context_on_large_stack() {
  std::optional<std::expected<manifest::AppContext, std::string>> built;
  if (!platform::run_on_thread_with_stack(context_stack_bytes,
                                          [&] { built = manifest::build_context(); }))
    fatal("unable to create thread with 8MiB stack");
  if (!built || !*built)
    fatal("the generated application context failed during its creation: " +
          (built ? built->error() : std::string("no result")));
  return std::move(**built);
}

// The set-up hook, called once the panel exists: show and focus it. Comfort only, so failures
// are ignored.
std::expected<void, std::string> setup(shell::Shell& shell) {
  if (shell::Window* main = shell.window("main")) {
    (void)main->show();
    (void)main->set_focus();
  }
  return {};
}

}  // namespace

void run() {
  shell::ShellBuilder builder;
  // The shell initialises the services in this order, before any window exists. Deep link,
  // single instance, process and updater have nothing to set up yet.
  builder.service(std::make_unique<shell::EmptyService>("deep-link"))
      .service(std::make_unique<shell::EmptyService>("single-instance"))
      .service(std::make_unique<shell::ShortcutService>())
      .service(std::make_unique<shell::ClipboardService>())
      .service(std::make_unique<shell::EmptyService>("process"))
      .service(std::make_unique<shell::OpenerService>())
      .service(std::make_unique<shell::EmptyService>("updater"));
  builder.command_dispatcher(dispatch_command).setup(setup);

  shell::Shell app(std::move(builder), build_context_on_large_stack());
  shell::install_automation_hooks(app);
  auto status = app.run();
  if (!status) fatal("error while running Lucidra Desktop: " + status.error());
  std::exit(*status);
}

}  // namespace lucidra
