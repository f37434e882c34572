#include "shell/paste_back_service.h"

#include "shell/clipboard.h"
#include "shell/command_args.h"
#include "shell/shell.h"
#include "shell/window.h"

namespace lucidra::shell {
namespace {

// A target that has not read the clipboard by then never will.
constexpr std::chrono::milliseconds kTakeLimit{3000};

}  // namespace

std::expected<void, std::string> PasteBackService::init(Shell& shell) {
  if (auto made = make_())
    paste_back_ = std::move(*made);
  else
    unavailable_ = made.error();  // the program runs on; Copy still works

  shell.on_window_showing([this](const std::string& label) {
    if (paste_back_ && label == "main") paste_back_->remember_target();
  });
  shell.commands().add_async("paste_back.replace", Access::granted,
                             [this, &shell](const CommandCall& call, Reply reply) {
    auto text = CommandArgs(call).string("text");
    if (!text) return reply(std::unexpected(text.error()));
    if (!paste_back_) {
      // The rewrite still reaches the clipboard, so the user can paste it by hand.
      shell.clipboard().write_text(*text);
      return reply(std::unexpected("Paste back is not available here (" + unavailable_ +
                                   "). The rewrite is on the clipboard: paste it yourself."));
    }
    if (auto hidden = call.window.hide(); !hidden) return reply(std::unexpected(hidden.error()));
    paste_back_->paste(*text, kTakeLimit,
                       [reply = std::move(reply)](std::expected<void, std::string> outcome) {
                         if (!outcome) return reply(std::unexpected(outcome.error()));
                         reply(nullptr);
                       });
  });
  return {};
}

}  // namespace lucidra::shell
