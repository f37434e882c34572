/*
 * Answers the panel's requests for the user's selected text through a reader made once in init().
 * Each time the main window is about to show, the reader notes its target, which a later
 * selection.read_text relies on. If no reader could be made, init() still succeeds and well-formed
 * requests are refused with the stored reason.
 */
#include "shell/selection_service.h"

#include "shell/command_args.h"
#include "shell/shell.h"

namespace lucidra::shell {

std::expected<void, std::string> SelectionService::init(Shell& shell) {
  if (auto made = make_())
    read_ = std::move(*made);
  else
    unavailable_ = made.error();  // the panel fills from the clipboard instead

  shell.on_window_showing([this](const std::string& label) {
    if (read_ && label == "main") read_->remember_target();
  });
  shell.commands().add_async("selection.read_text", Access::granted,
                             [this](const CommandCall& call, Reply reply) {
    auto moment = CommandArgs(call).string("moment");
    if (!moment) return reply(std::unexpected(moment.error()));
    if (*moment != "before_show" && *moment != "shown")
      return reply(std::unexpected("moment must be \"before_show\" or \"shown\""));
    if (!read_)
      return reply(std::unexpected("The selected text cannot be read here (" + unavailable_ + ")"));
    // The page asks at both moments; the desktop's read belongs to one of them.
    const bool before = read_->moment() == platform::SelectionRead::Moment::before_show;
    // With a before_show reader, a request at "shown" compares true with false and gets null
    // without a read.
    if (before != (*moment == "before_show")) return reply(nullptr);
    read_->read([reply = std::move(reply)](auto outcome) {
      if (!outcome) return reply(std::unexpected(outcome.error()));
      if (!*outcome) return reply(nullptr);
      reply(**outcome);
    });
  });
  return {};
}

}  // namespace lucidra::shell
