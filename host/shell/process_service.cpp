#include "shell/process_service.h"

#include "platform/process.h"
#include "shell/shell.h"

namespace lucidra::shell {

std::expected<void, std::string> ProcessService::init(Shell& shell) {
  // On success the process is replaced and the page with it, so only a failure answers.
  shell.commands().add("process.restart", Access::granted, [](const CommandCall&) -> CommandResult {
    auto restarted = platform::restart_process();
    return std::unexpected(restarted.error());
  });
  return {};
}

}  // namespace lucidra::shell
