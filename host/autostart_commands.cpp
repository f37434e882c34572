/*
 * Puts two operations on the shell's command table, one that reads and one that changes whether
 * the program starts at sign-in. A failure from the argument check, the executable lookup or the
 * platform call goes back to the caller as the command's error, and a change that worked answers
 * with a JSON null.
 */
#include "autostart_commands.h"

#include "platform/autostart.h"
#include "platform/executable_file.h"
#include "shell/command_args.h"

namespace lucidra {
namespace {

using shell::Access;
using shell::CommandCall;
using shell::CommandResult;

CommandResult set_autostart(const std::string& identifier, const CommandCall& call) {
  auto enabled = shell::CommandArgs(call).boolean("enabled");
  if (!enabled) return std::unexpected(enabled.error());
  // The entry names the file an update replaces, so it keeps starting the current build.
  auto executable = platform::own_executable_file();
  if (!executable) return std::unexpected(executable.error());
  if (auto set = platform::set_autostart(identifier, *executable, *enabled); !set)
    return std::unexpected(set.error());
  return nullptr;
}

}  // namespace

void add_autostart_commands(shell::Shell& shell) {
  // Both handlers capture this string by value, so they keep no reference to a local of this
  // function.
  const std::string identifier = shell.context().identifier;
  shell.commands().add("autostart.is_enabled", Access::granted,
                       [identifier](const CommandCall&) -> CommandResult {
    auto enabled = platform::autostart_enabled(identifier);
    if (!enabled) return std::unexpected(enabled.error());
    return *enabled;
  });
  shell.commands().add("autostart.set", Access::granted, [identifier](const CommandCall& call) {
    return set_autostart(identifier, call);
  });
}

}  // namespace lucidra
