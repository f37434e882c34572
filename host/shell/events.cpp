#include "shell/events.h"

#include "shell/bridge.h"
#include "shell/window.h"

namespace lucidra::shell {
namespace {

std::expected<std::string, std::string> string_arg(const CommandCall& call, const char* name) {
  if (!call.args.contains(name) || !call.args[name].is_string())
    return std::unexpected("invalid args `" + std::string(name) + "` for command `" + call.name +
                           "`: expected a string");
  return call.args[name].get<std::string>();
}

}  // namespace

void Events::add_operations(Bridge& bridge) {
  bridge.add_operation("event.listen", Bridge::SyncOperation([this](const CommandCall& call) -> CommandResult {
    auto event = string_arg(call, "event");
    if (!event) return std::unexpected(event.error());
    listeners_[call.window.label()].insert(*event);
    return nullptr;
  }));
  bridge.add_operation("event.unlisten", Bridge::SyncOperation([this](const CommandCall& call) -> CommandResult {
    auto event = string_arg(call, "event");
    if (!event) return std::unexpected(event.error());
    if (auto it = listeners_.find(call.window.label()); it != listeners_.end()) it->second.erase(*event);
    return nullptr;
  }));
  bridge.add_operation("event.emit", Bridge::SyncOperation([this](const CommandCall& call) -> CommandResult {
    auto event = string_arg(call, "event");
    if (!event) return std::unexpected(event.error());
    emit(*event, call.args.value("payload", nlohmann::json()));
    return nullptr;
  }));
  bridge.add_operation("event.emit_to", Bridge::SyncOperation([this](const CommandCall& call) -> CommandResult {
    auto target = string_arg(call, "target");
    auto event = string_arg(call, "event");
    if (!target) return std::unexpected(target.error());
    if (!event) return std::unexpected(event.error());
    emit_to(*target, *event, call.args.value("payload", nlohmann::json()));
    return nullptr;
  }));
}

Events::Events(Shell& shell) : shell_(shell) {
  // A new page starts with no listeners.
  shell_.on_page_gone([this](const std::string& label) { listeners_.erase(label); });
}

void Events::attach(Window& window) {
  g_object_set_data_full(G_OBJECT(window.gtk_window()), window_label_key, g_strdup(window.label().c_str()), g_free);
  g_signal_connect(window.gtk_window(), "focus-in-event", G_CALLBACK(&Events::on_focus), this);
  g_signal_connect(window.gtk_window(), "focus-out-event", G_CALLBACK(&Events::on_focus), this);
}

gboolean Events::on_focus(GtkWidget* widget, GdkEventFocus* event, gpointer self) {
  const char* label = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), window_label_key));
  static_cast<Events*>(self)->emit_to(label, "window-focus", {{"focused", event->in != 0}});
  return FALSE;
}

void Events::emit(const std::string& event, const nlohmann::json& payload) {
  for (Window* w : shell_.windows()) emit_to(w->label(), event, payload);
}

bool Events::emit_to(const std::string& label, const std::string& event, const nlohmann::json& payload) {
  Window* w = shell_.window(label);
  if (!w) return false;
  auto it = listeners_.find(label);
  if (it != listeners_.end() && it->second.contains(event))
    Bridge::deliver(*w, {{"event", event}, {"payload", payload}});
  return true;
}

}  // namespace lucidra::shell
