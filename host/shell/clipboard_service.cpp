/*
 * Registers reading and writing the clipboard as granted commands; both handlers hold a reference
 * to the shell's clipboard, which must outlive them.
 */
#include "shell/clipboard_service.h"

#include "shell/clipboard.h"
#include "shell/command_args.h"
#include "shell/shell.h"

namespace lucidra::shell {

std::expected<void, std::string> ClipboardService::init(Shell& shell) {
  Clipboard& clipboard = shell.clipboard();
  shell.commands().add_async("clipboard.read_text", Access::granted,
                             [&clipboard](const CommandCall&, Reply reply) {
    // The reply moves into the callback because the text may arrive after this handler has
    // returned; a clipboard without text answers null, not an error.
    clipboard.read_text([reply = std::move(reply)](std::optional<std::string> text) {
      reply(text ? nlohmann::json(*text) : nlohmann::json(nullptr));
    });
  });
  shell.commands().add("clipboard.write_text", Access::granted,
                       [&clipboard](const CommandCall& call) -> CommandResult {
    auto text = CommandArgs(call).string("text");
    if (!text) return std::unexpected(text.error());
    clipboard.write_text(*text);
    return nullptr;
  });
  return {};
}

}  // namespace lucidra::shell
