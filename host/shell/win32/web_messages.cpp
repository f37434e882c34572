#include "shell/win32/web_messages.h"

#include "platform/windows/os_text.h"
#include "shell/bridge_message.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/id_transport.h"
#include "shell/win32/ui_origin.h"

namespace lucidra::shell::win32 {
namespace {

using MessageReceived =
    Handler<ICoreWebView2WebMessageReceivedEventHandler,
            IID_ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
            ICoreWebView2WebMessageReceivedEventArgs*>;

}  // namespace

void receive_web_messages(ICoreWebView2* view, Deliver deliver, std::weak_ptr<bool> alive) {
  // Only the top frame's page of the UI origin may call the host; WebView2 reports frames'
  // messages on the frames themselves, never here.
  subscribe<MessageReceived>(
      view, &ICoreWebView2::add_WebMessageReceived,
      [deliver = std::move(deliver), alive](ICoreWebView2* sender,
                                            ICoreWebView2WebMessageReceivedEventArgs* args) {
        LPWSTR raw_source = nullptr;
        args->get_Source(&raw_source);
        if (!is_ui_origin(take_text(raw_source))) return S_OK;
        LPWSTR raw_json = nullptr;
        args->get_WebMessageAsJson(&raw_json);
        // A UTF-16 unit takes at least one byte of UTF-8, so a text cut just past the limit is
        // still over it: refused the same way, and never converted whole.
        const std::string json = take_text(raw_json, kMaxMessageBytes + 1);
        sender->AddRef();
        ComPtr<ICoreWebView2> page = ComPtr<ICoreWebView2>::adopt(sender);
        take_call(json, deliver, [page, alive](const std::string& answer) {
          if (alive.expired()) return;
          page->PostWebMessageAsJson(platform::to_wide(answer).c_str());
        });
        return S_OK;
      });
}

}  // namespace lucidra::shell::win32
