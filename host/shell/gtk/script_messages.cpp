#include "shell/gtk/script_messages.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "shell/call_batch.h"
#include "shell/gtk/bridge_scripts.h"
#include "shell/gtk/glib_ptr.h"

namespace lucidra::shell::gtk {
namespace {

// The answers of one view's pages. Those given while the host reads a batch go back with the
// batch's own reply; those given later (a command that answers asynchronously) are gathered and
// handed to the relay together once the main loop is idle. A page that goes away takes its
// unanswered calls with it: their answers would reach the next page, whose ids start again.
class Answers {
 public:
  Answers(WebKitWebView* view, MessageHandler handler)
      : view_(WEBKIT_WEB_VIEW(g_object_ref(view))), handler_(std::move(handler)) {
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event,
                                                          gpointer self) {
      if (event == WEBKIT_LOAD_STARTED) static_cast<Answers*>(self)->page_gone();
    }), this);
  }
  ~Answers() {
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    if (flush_source_ != 0) g_source_remove(flush_source_);
  }
  Answers(const Answers&) = delete;
  Answers& operator=(const Answers&) = delete;

  // Reads each call of the batch and answers the batch with what was answered meanwhile.
  void take_batch(std::string_view batch, WebKitScriptMessageReply* reply, JSCContext* context) {
    std::vector<CallAnswer> answered;
    collecting_ = &answered;
    for (const BatchedCall& call : split_call_batch(batch))
      take_message_text(call.text, handler_, reply_for(call.id));
    collecting_ = nullptr;
    const std::string json = answers_json(answered);
    // The answers cross as JSON text, which the relay parses: building the values here only for
    // the engine to copy them into the page again would cost more than the calls themselves.
    GObjectPtr<JSCValue> value(jsc_value_new_string(context, json.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  }

 private:
  // The answer of one call, given once; a command that drops its reply unanswered still settles
  // the page's promise.
  // A command may hold its reply past the window's end, so it reaches the answers weakly.
  struct Pending {
    Pending(std::weak_ptr<Answers*> to, std::uint64_t of_page, std::int64_t call)
        : answers(std::move(to)), page(of_page), id(call) {}
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    std::weak_ptr<Answers*> answers;
    std::uint64_t page;
    std::int64_t id;
    bool sent = false;
    void send(CommandResult result) {
      if (sent) return;
      sent = true;
      if (auto live = answers.lock()) (*live)->give(page, {id, std::move(result)});
    }
    ~Pending() {
      if (!sent) send(std::unexpected(std::string("no answer")));
    }
  };

  Reply reply_for(std::int64_t id) {
    auto pending = std::make_shared<Pending>(self_, page_, id);
    return [pending](CommandResult result) { pending->send(std::move(result)); };
  }

  void give(std::uint64_t page, CallAnswer answer) {
    if (page != page_) return;
    if (collecting_) {
      collecting_->push_back(std::move(answer));
      return;
    }
    later_.push_back(std::move(answer));
    if (flush_source_ == 0) {
      flush_source_ = g_idle_add(
          [](gpointer self) -> gboolean {
            static_cast<Answers*>(self)->flush();
            return G_SOURCE_REMOVE;
          },
          this);
    }
  }

  void flush() {
    flush_source_ = 0;
    if (later_.empty()) return;
    const std::string script = "globalThis.__lucidraAnswers && __lucidraAnswers(" + answers_json(later_) + ");";
    later_.clear();
    webkit_web_view_evaluate_javascript(view_.get(), script.c_str(), -1, bridge_world, nullptr,
                                        nullptr, nullptr, nullptr);
  }

  void page_gone() {
    ++page_;
    later_.clear();
  }

  GObjectPtr<WebKitWebView> view_;
  MessageHandler handler_;
  std::shared_ptr<Answers*> self_ = std::make_shared<Answers*>(this);
  std::uint64_t page_ = 0;
  std::vector<CallAnswer>* collecting_ = nullptr;
  std::vector<CallAnswer> later_;
  guint flush_source_ = 0;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer answers) {
  // The relay posts the batch as text, so the host never builds the page's values in a script
  // context of its own; anything but a string holds no call.
  g_autofree char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  static_cast<Answers*>(answers)->take_batch(text ? text : "", reply, jsc_value_get_context(value));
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
      new Answers(view, std::move(handler)),
      [](gpointer data, GClosure*) { delete static_cast<Answers*>(data); }, GConnectFlags{});
}

}  // namespace lucidra::shell::gtk
