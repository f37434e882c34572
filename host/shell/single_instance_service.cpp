#include "shell/single_instance_service.h"

#include <cstdio>
#include <cstdlib>

#include "platform/command_line.h"
#include "shell/shell.h"

namespace lucidra::shell {

std::expected<void, std::string> SingleInstanceService::init(Shell& shell) {
  const std::string text = platform::handoff_text(platform::current_directory_text(),
                                                  platform::command_line_arguments());
  auto claim = platform::claim_instance(
      shell.context().identifier, text, [this, &shell](std::string_view data) {
        on_second_instance_(shell, platform::read_handoff(data));
      });
  if (!claim) {
    // Without the guard the program still works, as an instance of its own.
    std::fprintf(stderr, "lucidra: single-instance guard unavailable: %s\n",
                 claim.error().c_str());
    return {};
  }
  if (claim->outcome == platform::InstanceClaim::Outcome::handed_over) std::exit(0);
  guard_ = std::move(claim->guard);
  return {};
}

}  // namespace lucidra::shell
