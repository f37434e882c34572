#include "shell/app_operations.h"

#include "shell/bridge.h"

namespace lucidra::shell {

void add_app_operations(Shell& shell) {
  const auto& app = shell.context();
  const std::pair<const char*, std::string> answers[] = {
      {"app.name", app.product_name},
      {"app.version", app.version.to_string()},
      {"app.identifier", app.identifier},
  };
  for (const auto& [name, value] : answers)
    shell.bridge().add_operation(name, Bridge::SyncOperation([value](const CommandCall&) -> CommandResult { return value; }));
}

}  // namespace lucidra::shell
