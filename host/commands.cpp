#include "commands.h"

namespace lucidra {

std::optional<shell::CommandResult> dispatch_command(shell::Shell&, const shell::CommandCall&) {
  return std::nullopt;
}

}  // namespace lucidra
