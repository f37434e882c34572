/*
 * Supplies the steps of the program's start. The caller builds the context first, then queues the
 * common services on the builder, and hands over setup as a hook that needs a live shell. A
 * context that cannot be built ends the program, while a tray that cannot be built comes back as
 * an error for the caller.
 */
#include "app_start.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "base/fatal.h"
#include "deep_link.h"
#include "platform/autostart.h"
#include "platform/command_line.h"
#include "platform/shortcut_grabber.h"
#include "platform/thread.h"
#include "shell/clipboard_service.h"
#include "shell/deep_link_service.h"
#include "shell/opener_service.h"
#include "shell/page_release.h"
#include "shell/process_service.h"
#include "shell/shell.h"
#include "shell/shortcut_service.h"
#include "shell/single_instance_service.h"
#include "shell/tray_menu.h"
#include "shell/window.h"

namespace lucidra {
namespace {

// The generated context is built in one deep call over the compiled-in tables; the main
// thread's stack is 1 MiB on Windows, so the context gets a thread with a stack of its own,
// large enough on every platform, while the main thread waits.
constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;

}  // namespace

void add_common_services(shell::ShellBuilder& builder, shell::StartClaim instance) {
  builder
      .service(std::make_unique<shell::DeepLinkService>())
      .service(std::make_unique<shell::SingleInstanceService>(std::move(instance), on_second_instance))
      .service(std::make_unique<shell::ShortcutService>(platform::make_shortcut_grabber))
      .service(std::make_unique<shell::ClipboardService>())
      .service(std::make_unique<shell::ProcessService>())
      .service(std::make_unique<shell::OpenerService>());
}

manifest::AppContext build_context_on_large_stack() {
  // Two layers: an empty optional means the build stored no result, an error inside means it ran
  // and failed. The thread writes this local by reference, which holds only because the call waits
  // for it.
  std::optional<std::expected<manifest::AppContext, std::string>> built;
  if (!platform::run_on_thread_with_stack(context_stack_bytes,
                                          [&] { built = manifest::build_context(); }))
    base::fatal("unable to create thread with 8MiB stack");
  if (!built || !*built)
    base::fatal("the generated application context failed during its creation: " +
                (built ? built->error() : std::string("no result")));
  // The explicit move is needed: returning a dereferenced local would copy the context.
  return std::move(**built);
}

std::chrono::milliseconds page_release_delay() {
  if (const char* test = std::getenv("LUCIDRA_TEST_PAGE_RELEASE_MS")) {
    char* end = nullptr;
    const long long ms = std::strtoll(test, &end, 10);
    // The whole text must be a number: "250" gives 250 ms and "0" no delay, while "250ms", "-1"
    // and an empty value fall through to ten minutes.
    if (end != test && *end == '\0' && ms >= 0) return std::chrono::milliseconds(ms);
  }
  return std::chrono::minutes(10);
}

std::expected<void, std::string> setup(shell::Shell& shell,
                                       std::optional<std::chrono::milliseconds> release_page_after) {
  // Without a tray nothing is watched or shown.
  if (auto tray = shell::build_tray(shell); !tray) return tray;
  if (release_page_after) shell.page_release().watch("main", *release_page_after);
  // A start into the tray succeeds with the main window left unrevealed, after its page release is
  // already being watched.
  if (platform::is_tray_start(platform::command_line_arguments())) return {};
  if (shell::Window* main = shell.window("main")) shell::reveal(*main);
  return {};
}

}  // namespace lucidra
