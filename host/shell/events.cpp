/*
 * Keeps, per window label, the set of events that window's page listens to, and delivers an event
 * only where its name is in the set. When a page is released, its set moves to a second map;
 * events it had asked for are then queued and the page is woken. Once the new page listens again,
 * a posted task delivers the queue for that event. When the release settles, whatever is still
 * queued is dropped with a note on standard error.
 */
#include "shell/events.h"

#include <cstdio>

#include "manifest/permissions.h"
#include "shell/bridge.h"
#include "shell/command_args.h"
#include "shell/page_release.h"
#include "shell/shell.h"
#include "shell/window.h"

namespace lucidra::shell {

// The callbacks capture this, so the object must stay at its address for as long as the shell can
// call them.
Events::Events(Shell& shell) : shell_(shell) {
  // A new page starts with no listeners.
  shell_.on_page_gone([this](const std::string& label) { listeners_.erase(label); });
  shell_.page_release().on_released([this](const std::string& label) {
    awaited_[label] = std::move(listeners_[label]);
    listeners_.erase(label);
  });
  shell_.page_release().on_settled([this](const std::string& label) {
    awaited_.erase(label);
    if (auto it = kept_.find(label); it != kept_.end()) {
      // deliver_kept can leave an empty vector behind, so finding an entry does not yet mean that
      // events were lost.
      if (!it->second.empty())
        std::fprintf(stderr, "lucidra: %zu events for window %s were not listened to again\n",
                     it->second.size(), label.c_str());
      kept_.erase(it);
    }
  });
}

namespace {

// A window may hold an event operation for some events only (the permission set's grants); the
// router checked the operation, this checks the event it names.
std::expected<std::string, std::string> granted_event(const CommandCall& call,
                                                      const CommandArgs& args) {
  auto event = args.string("event");
  if (!event) return event;
  constexpr bool ui_origin_page = true;  // the router let only such pages through
  if (!manifest::permitted_event(call.name, *event, call.window.label(), /*webview_label=*/"",
                                 ui_origin_page))
    return std::unexpected(manifest::refusal_text(call.name));
  return event;
}

}  // namespace

void Events::add_operations(CommandTable& commands) {
  commands.add("event.listen", Access::granted, [this](const CommandCall& call) -> CommandResult {
    auto event = granted_event(call, CommandArgs(call));
    if (!event) return std::unexpected(event.error());
    const std::string label = call.window.label();
    // A set makes repeated listening harmless: one event.unlisten undoes any number of
    // event.listen calls for the same event.
    listeners_[label].insert(*event);
    // After the answer, so that the page's listener is in place.
    if (kept_.contains(label))
      shell_.post([this, label, event = *event] { deliver_kept(label, event); });
    return nullptr;
  });
  commands.add("event.unlisten", Access::granted, [this](const CommandCall& call) -> CommandResult {
    auto event = granted_event(call, CommandArgs(call));
    if (!event) return std::unexpected(event.error());
    if (auto it = listeners_.find(call.window.label()); it != listeners_.end())
      it->second.erase(*event);
    return nullptr;
  });
  commands.add("event.emit", Access::granted, [this](const CommandCall& call) -> CommandResult {
    const CommandArgs args(call);
    auto event = granted_event(call, args);
    if (!event) return std::unexpected(event.error());
    emit(*event, args.optional("payload"));
    return nullptr;
  });
  commands.add("event.emit_to", Access::granted, [this](const CommandCall& call) -> CommandResult {
    const CommandArgs args(call);
    auto target = args.string("target");
    if (!target) return std::unexpected(target.error());
    auto event = granted_event(call, args);
    if (!event) return std::unexpected(event.error());
    emit_to(*target, *event, args.optional("payload"));
    return nullptr;
  });
}

void Events::emit(const std::string& event, const nlohmann::json& payload) {
  for (Window* w : shell_.windows()) emit_to(w->label(), event, payload);
}

// True means only that the window exists, even if its page neither listens nor gets the event
// queued. Live listeners are checked first, so a returning page that has already listened again
// gets the event directly instead of through the queue.
bool Events::emit_to(const std::string& label, const std::string& event,
                     const nlohmann::json& payload) {
  Window* w = shell_.window(label);
  if (!w) return false;
  auto it = listeners_.find(label);
  if (it != listeners_.end() && it->second.contains(event)) {
    deliver(*w, {{"event", event}, {"payload", payload}});
  } else if (shell_.page_release().away(label) && awaited_[label].contains(event)) {
    kept_[label].push_back({event, payload});
    shell_.page_release().wake(label);
  }
  return true;
}

void Events::deliver_kept(const std::string& label, const std::string& event) {
  Window* w = shell_.window(label);
  auto kept = kept_.find(label);
  // The task runs later than the listen call, so the window may have closed or the queue been
  // dropped by then.
  if (!w || kept == kept_.end()) return;
  // Matching events leave the queue before any is sent, so a second task for the same event finds
  // nothing to repeat. With a1, b1, a2 queued, listening to a sends a1 then a2 and leaves b1.
  std::vector<Kept> now;
  std::erase_if(kept->second, [&](Kept& k) {
    if (k.event != event) return false;
    now.push_back(std::move(k));
    return true;
  });
  for (const Kept& k : now) deliver(*w, {{"event", k.event}, {"payload", k.payload}});
}

}  // namespace lucidra::shell
