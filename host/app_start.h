// The start-up steps every platform's program shares.
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>

#include "manifest/context.h"

namespace lucidra {

namespace shell {
class Shell;
class ShellBuilder;
struct StartClaim;
}

// Registers the services that every platform has, in the shell's fixed order (deep link,
// single instance with the start's claim, global shortcut, clipboard, process, opener); a
// platform with an updater adds it after them.
void add_common_services(shell::ShellBuilder& builder, shell::StartClaim instance);

// Builds the generated context on a thread with a large stack; a failure is fatal.
manifest::AppContext build_context_on_large_stack();

// The set-up hook, called once the panel exists: the tray (its failure stops the start), the
// panel's page let go after `release_page_after` hidden, if given, then the panel shown and
// focused, unless this is a start in the tray.
std::expected<void, std::string> setup(shell::Shell& shell,
                                       std::optional<std::chrono::milliseconds> release_page_after);

// How long the panel stays hidden before its page is let go: ten minutes, unless tests and
// benchmarks shorten it with LUCIDRA_TEST_PAGE_RELEASE_MS, so that they need not wait that long.
std::chrono::milliseconds page_release_delay();

}  // namespace lucidra
