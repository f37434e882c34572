#include "shell/opener_service.h"

#include "platform/url_opener.h"
#include "shell/address_rule.h"
#include "shell/bridge.h"

namespace lucidra::shell {

std::expected<void, std::string> OpenerService::init(Shell& shell) {
  shell.bridge().add_operation("opener.open_url", Bridge::SyncOperation([](const CommandCall& call) -> CommandResult {
    if (!call.args.contains("url") || !call.args["url"].is_string())
      return std::unexpected(std::string("invalid args `url` for command `opener.open_url`: expected a string"));
    const std::string url = call.args["url"];
    if (!openable_address(url)) return std::unexpected("Not allowed to open the address " + url);
    if (auto opened = platform::open_in_default_handler(url); !opened)
      return std::unexpected(opened.error());
    return nullptr;
  }));
  return {};
}

}  // namespace lucidra::shell
