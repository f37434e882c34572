#include "shell/bridge.h"

#include "manifest/permissions.h"
#include "shell/bridge_message.h"
#include "shell/command_args.h"
#include "shell/window.h"

namespace lucidra::shell {
namespace {

// Facility operations are named "facility.operation"; the host's own commands have no dot. An
// operation that nothing answers yet is still checked first: a window outside its grants hears
// the refusal either way.
bool names_facility_operation(std::string_view name) {
  return name.find('.') != std::string_view::npos;
}

}  // namespace

void route_message(const CommandTable& commands, Window& window, const nlohmann::json& message,
                   const Reply& reply) {
  // Only a page of the UI origin reaches the host; the message handler exists in the top
  // frame's world only, and no frame may navigate away from the UI origin.
  if (!window.shows_ui_origin()) {
    reply(std::unexpected(std::string("calls are only accepted from the program's own pages")));
    return;
  }
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    reply(std::unexpected(std::string("invalid bridge message: expected {cmd, args}")));
    return;
  }
  const std::string name = message["cmd"];
  nlohmann::json args = message.value("args", nlohmann::json::object());
  if (args.is_null()) args = nlohmann::json::object();
  if (!args.is_object()) {
    reply(std::unexpected("invalid args for command " + name + ": expected an object"));
    return;
  }

  const CommandTable::Entry* entry = commands.find(name);
  const bool checked = entry ? entry->access == Access::granted : names_facility_operation(name);
  // Grants go by window; the sender check above made this a page of the UI origin.
  constexpr bool ui_origin_page = true;
  if (checked && !manifest::permitted(name, window.label(), /*webview_label=*/"", ui_origin_page)) {
    reply(std::unexpected(manifest::refusal_text(name)));
    return;
  }
  if (!entry) {
    reply(std::unexpected("Command " + name + " not found"));
    return;
  }
  CommandCall call{name, std::move(args), window};
  // The reader's note of arguments it could not take; the command never sees them.
  if (auto unreadable = message.find(kUnreadableArgs);
      unreadable != message.end() && unreadable->is_object() && !unreadable->empty()) {
    const auto first = unreadable->items().begin();
    const std::string problem = first.value().is_string() ? first.value().get<std::string>() : "";
    reply(std::unexpected(CommandArgs(call).invalid(first.key(), problem)));
    return;
  }
  entry->run(call, reply);
}

void take_message_text(std::string_view text, const MessageRoute& route, Reply reply) {
  auto message = read_bridge_message(text);
  if (!message) {
    reply(std::unexpected(message.error()));
    return;
  }
  route(*message, std::move(reply));
}

void deliver(Window& window, const nlohmann::json& message) {
  const std::string json = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  window.run_script("window.__lucidra && window.__lucidra.receive(" + json + ");");
}

}  // namespace lucidra::shell
