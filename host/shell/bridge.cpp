#include "shell/bridge.h"

#include <memory>

#include "manifest/permissions.h"
#include "shell/window.h"

namespace lucidra::shell {
namespace {

// Answers one script message; holds its reply and JS context until then.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  bool sent = false;

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    if (!sent) webkit_script_message_reply_return_error_message(reply, "no answer");
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  void send(const CommandResult& result) {
    if (sent) return;
    sent = true;
    if (!result) {
      webkit_script_message_reply_return_error_message(reply, result.error().c_str());
      return;
    }
    const std::string json = result->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    JSCValue* value = jsc_value_new_from_json(context, json.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }
};

}  // namespace

void Bridge::add_operation(std::string name, Operation operation) {
  operations_[std::move(name)] = std::move(operation);
}

void Bridge::add_operation(std::string name, SyncOperation operation) {
  operations_[std::move(name)] = [op = std::move(operation)](const CommandCall& call, Reply reply) {
    reply(op(call));
  };
}

void Bridge::attach(Window& window) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(window.web_view());
  g_object_set_data_full(G_OBJECT(content), window_label_key, g_strdup(window.label().c_str()),
                         g_free);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "lucidra",
                                                                         nullptr);
  g_signal_connect(content, "script-message-with-reply-received::lucidra",
                   G_CALLBACK(&Bridge::on_message), this);
}

gboolean Bridge::on_message(WebKitUserContentManager* content, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self_ptr) {
  auto* self = static_cast<Bridge*>(self_ptr);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  Reply answer = [pending](CommandResult result) { pending->send(result); };

  const char* label = static_cast<const char*>(g_object_get_data(G_OBJECT(content), window_label_key));
  Window* window = label ? self->shell_.window(label) : nullptr;
  if (!window) {
    answer(std::unexpected(std::string("the calling window is closed")));
    return TRUE;
  }
  g_autofree char* text = jsc_value_to_json(value, 0);
  auto message = nlohmann::json::parse(text ? text : "", nullptr, false);
  self->handle(*window, message, answer);
  return TRUE;
}

void Bridge::handle(Window& window, const nlohmann::json& message, const Reply& reply) {
  // Only a page of the UI origin reaches the host; the injected handler exists in the top
  // frame's world, and no frame may navigate away from the UI origin.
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
  const CommandCall call{name, std::move(args), window};

  // Facility operations are named "facility.operation"; the host's own commands have no dot.
  if (name.find('.') != std::string::npos) {
    // Grants go by window; the sender check above made this a page of the UI origin.
    constexpr bool ui_origin_page = true;
    if (!permitted(name, window.label(), /*webview_label=*/"", ui_origin_page)) {
      reply(std::unexpected(refusal_text(name)));
      return;
    }
    if (auto it = operations_.find(name); it != operations_.end()) {
      it->second(call, reply);
      return;
    }
  } else if (const auto& dispatch = shell_.dispatcher()) {
    if (auto result = dispatch(shell_, call)) {
      reply(std::move(*result));
      return;
    }
  }
  reply(std::unexpected("Command " + name + " not found"));
}

void Bridge::deliver(Window& window, const nlohmann::json& message) {
  const std::string json = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  window.run_script("window.__lucidra && window.__lucidra.receive(" + json + ");");
}

}  // namespace lucidra::shell
