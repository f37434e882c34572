#include "shell/gtk/script_messages.h"

#include <memory>

#include "shell/gtk/bridge_scripts.h"
#include "shell/gtk/glib_ptr.h"

namespace lucidra::shell::gtk {
namespace {

// Answers one script message; holds its reply and JS context until then.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    if (!sent_) webkit_script_message_reply_return_error_message(reply_.get(), "no answer");
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void send(const CommandResult& result) {
    if (sent_) return;
    sent_ = true;
    if (!result) {
      webkit_script_message_reply_return_error_message(reply_.get(), result.error().c_str());
      return;
    }
    // The answer crosses as its JSON text and the page parses it: building the value here only
    // for the engine to copy it into the page again costs more than the call itself.
    const std::string json = result->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    GObjectPtr<JSCValue> value(jsc_value_new_string(context_.get(), json.c_str()));
    webkit_script_message_reply_return_value(reply_.get(), value.get());
  }

 private:
  GPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply_;
  GObjectPtr<JSCContext> context_;
  bool sent_ = false;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer handler) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  // The relay posts the message as its JSON text, so the host never builds the page's values in
  // a script context of its own; anything but a string is no message.
  g_autofree char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  take_message_text(text ? text : "", *static_cast<MessageHandler*>(handler),
                    [pending](CommandResult result) { pending->send(result); });
  return TRUE;
}

}  // namespace

gulong receive_script_messages(WebKitWebView* view, MessageHandler handler) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  // The entry script runs in the page's own world, the relay in the bridge's world.
  GPtr<WebKitUserScript, webkit_user_script_unref> entry(
      webkit_user_script_new(bridge_entry_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  GPtr<WebKitUserScript, webkit_user_script_unref> relay(webkit_user_script_new_for_world(
      bridge_relay_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, bridge_world, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, entry.get());
  webkit_user_content_manager_add_script(content, relay.get());
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "lucidra",
                                                                         bridge_world);
  return g_signal_connect_data(
      content, "script-message-with-reply-received::lucidra", G_CALLBACK(on_message),
      new MessageHandler(std::move(handler)),
      [](gpointer data, GClosure*) { delete static_cast<MessageHandler*>(data); }, GConnectFlags{});
}

}  // namespace lucidra::shell::gtk
