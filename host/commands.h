// The host's own bridge commands: get_config, save_config and toggle_window.
#pragma once

#include <optional>

#include "shell/application.h"

namespace lucidra {

// Answers one of the host's commands, or nothing for any other name.
std::optional<shell::CommandResult> dispatch_command(shell::Shell& shell,
                                                     const shell::CommandCall& call);

}  // namespace lucidra
