#include "shell/events.h"

#include "shell/bridge.h"
#include "shell/command_args.h"
#include "shell/shell.h"
#include "shell/window.h"

namespace lucidra::shell {

Events::Events(Shell& shell) : shell_(shell) {
  // A new page starts with no listeners.
  shell_.on_page_gone([this](const std::string& label) { listeners_.erase(label); });
}

void Events::add_operations(CommandTable& commands) {
  commands.add("event.listen", Access::granted, [this](const CommandCall& call) -> CommandResult {
    auto event = CommandArgs(call).string("event");
    if (!event) return std::unexpected(event.error());
    listeners_[call.window.label()].insert(*event);
    return nullptr;
  });
  commands.add("event.unlisten", Access::granted, [this](const CommandCall& call) -> CommandResult {
    auto event = CommandArgs(call).string("event");
    if (!event) return std::unexpected(event.error());
    if (auto it = listeners_.find(call.window.label()); it != listeners_.end())
      it->second.erase(*event);
    return nullptr;
  });
  commands.add("event.emit", Access::granted, [this](const CommandCall& call) -> CommandResult {
    const CommandArgs args(call);
    auto event = args.string("event");
    if (!event) return std::unexpected(event.error());
    emit(*event, args.optional("payload"));
    return nullptr;
  });
  commands.add("event.emit_to", Access::granted, [this](const CommandCall& call) -> CommandResult {
    const CommandArgs args(call);
    auto target = args.string("target");
    if (!target) return std::unexpected(target.error());
    auto event = args.string("event");
    if (!event) return std::unexpected(event.error());
    emit_to(*target, *event, args.optional("payload"));
    return nullptr;
  });
}

void Events::emit(const std::string& event, const nlohmann::json& payload) {
  for (Window* w : shell_.windows()) emit_to(w->label(), event, payload);
}

bool Events::emit_to(const std::string& label, const std::string& event,
                     const nlohmann::json& payload) {
  Window* w = shell_.window(label);
  if (!w) return false;
  auto it = listeners_.find(label);
  if (it != listeners_.end() && it->second.contains(event))
    deliver(*w, {{"event", event}, {"payload", payload}});
  return true;
}

}  // namespace lucidra::shell
