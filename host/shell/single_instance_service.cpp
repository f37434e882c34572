#include "shell/single_instance_service.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/command_line.h"
#include "shell/shell.h"

namespace lucidra::shell {
namespace {

// An owner takes its listener up right after its lock, and drops its lock when it ends; this
// covers both gaps, and a busy machine.
constexpr auto kUnreachableOwnerGrace = std::chrono::seconds(2);
constexpr auto kRetryPause = std::chrono::milliseconds(20);

}  // namespace

StartClaim claim_instance_at_start(std::string_view identifier) {
  StartClaim start{nullptr, std::make_shared<HandOffInbox>()};
  const std::string text = platform::handoff_text(platform::current_directory_text(),
                                                  platform::command_line_arguments());
  const auto give_up = std::chrono::steady_clock::now() + kUnreachableOwnerGrace;
  for (;;) {
    auto claim = platform::claim_instance(
        identifier, text, [inbox = start.inbox](std::string_view data) { inbox->receive(data); });
    if (!claim) {
      // Without the guard the program still works, as an instance of its own.
      std::fprintf(stderr, "lucidra: single-instance guard unavailable: %s\n",
                   claim.error().c_str());
      return start;
    }
    switch (claim->outcome) {
      case platform::InstanceClaim::Outcome::handed_over:
        std::exit(0);
      case platform::InstanceClaim::Outcome::running:
        start.guard = std::move(claim->guard);
        return start;
      case platform::InstanceClaim::Outcome::independent:
        break;
    }
    if (std::chrono::steady_clock::now() >= give_up) return start;
    std::this_thread::sleep_for(kRetryPause);
  }
}

std::expected<void, std::string> SingleInstanceService::init(Shell& shell) {
  // Posted: it runs in the loop, once the windows and the tray exist, so that a hand-off held
  // during the start is handled as one that arrives in the loop's first turn.
  shell.post([this, &shell] {
    claim_.inbox->open([this, &shell](std::string_view data) {
      on_second_instance_(shell, platform::read_handoff(data));
    });
  });
  return {};
}

}  // namespace lucidra::shell
