/*
 * Registers one command that hands a page's address to the desktop and returns a missing argument,
 * a refused address or a failed opening as its error.
 */
#include "shell/opener_service.h"

#include "platform/url_opener.h"
#include "shell/address_rule.h"
#include "shell/command_args.h"
#include "shell/shell.h"

namespace lucidra::shell {

std::expected<void, std::string> OpenerService::init(Shell& shell) {
  shell.commands().add("opener.open_url", Access::granted, [](const CommandCall& call) -> CommandResult {
    auto url = CommandArgs(call).string("url");
    if (!url) return std::unexpected(url.error());
    // The rule comes before the opening, so a refused address never reaches the handler.
    if (!openable_address(*url)) return std::unexpected("Not allowed to open the address " + *url);
    if (auto opened = platform::open_in_default_handler(*url); !opened)
      return std::unexpected(opened.error());
    return nullptr;
  });
  return {};
}

}  // namespace lucidra::shell
