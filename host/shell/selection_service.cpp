#include "shell/selection_service.h"

#include "shell/shell.h"

namespace lucidra::shell {

std::expected<void, std::string> SelectionService::init(Shell& shell) {
  if (auto made = make_())
    read_ = std::move(*made);
  else
    unavailable_ = made.error();  // the panel fills from the clipboard instead

  shell.commands().add_async("selection.read_text", Access::granted,
                             [this](const CommandCall&, Reply reply) {
    if (!read_)
      return reply(std::unexpected("The selected text cannot be read here (" + unavailable_ + ")"));
    read_->read([reply = std::move(reply)](auto outcome) {
      if (!outcome) return reply(std::unexpected(outcome.error()));
      if (!*outcome) return reply(nullptr);
      reply(**outcome);
    });
  });
  return {};
}

}  // namespace lucidra::shell
