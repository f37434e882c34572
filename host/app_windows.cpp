// The Windows program: the shell with the Win32 + WebView2 backend. Without a WebView2
// runtime nothing can be shown, so the start ends at once with a message box saying so.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "app.h"
#include "app_start.h"
#include "autostart_commands.h"
#include "base/fatal.h"
#include "host_commands.h"
#include "platform/executable_file.h"
#include "platform/token_store.h"
#include "platform/url_scheme.h"
#include "platform/windows/os_text.h"
#include "shell/shell.h"
#include "shell/win32/webview2_runtime.h"
#include "shell/win32/win32_backend.h"

namespace lucidra {
namespace {

[[noreturn]] void stop_without_runtime(const std::string& product, const std::string& reason) {
  const std::string text = product + " cannot start: " + reason +
                           ". Install the Microsoft Edge WebView2 Runtime, then start " + product +
                           " again.";
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  MessageBoxW(nullptr, platform::to_wide(text).c_str(), platform::to_wide(product).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  std::exit(101);
}

}  // namespace

void run() {
  shell::ShellBuilder builder;
  // The shell initialises the services in this order, before any window exists.
  add_common_services(builder);
  builder.setup(setup);

  manifest::AppContext context = build_context_on_large_stack();
  // The links reach this executable even when it cannot show anything yet.
  if (auto executable = platform::own_executable_file())
    (void)platform::register_url_scheme("lucidra", context.identifier, *executable);
  auto runtime = shell::win32::WebView2Runtime::find();
  if (!runtime) stop_without_runtime(context.product_name, runtime.error());

  const std::unique_ptr<platform::TokenStore> tokens = platform::make_token_store(context.identifier);
  shell::Shell app(std::move(builder), std::move(context),
                   std::make_unique<shell::win32::Win32Backend>(std::move(*runtime)));
  add_host_commands(app, *tokens);
  add_autostart_commands(app);
  auto status = app.run();
  if (!status) base::fatal("error while running Lucidra Desktop: " + status.error());
  std::exit(*status);
}

}  // namespace lucidra
