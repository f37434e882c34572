/*
 * Registers three bridge commands whose answers are fixed at registration.
 */
#include "shell/app_operations.h"

#include "shell/command_table.h"

namespace lucidra::shell {

void add_app_operations(CommandTable& commands, const manifest::AppContext& app) {
  const std::pair<const char*, std::string> answers[] = {
      {"app.name", app.product_name},
      {"app.version", app.version.to_string()},
      {"app.identifier", app.identifier},
  };
  // Each handler captures its own copy of the text, because `answers` ends with this function.
  for (const auto& [name, value] : answers)
    commands.add(name, Access::granted, [value](const CommandCall&) -> CommandResult { return value; });
}

}  // namespace lucidra::shell
