// The one WebKit web context that both windows share: the UI origin's scheme handler, the
// per-user data folder (so web storage persists and is shared), and WebDriver automation.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "manifest/context.h"

namespace lucidra::shell {

// The private origin every page of the program lives at.
inline constexpr const char* ui_scheme = "lucidra-ui";
inline constexpr const char* ui_origin = "lucidra-ui://localhost";

bool is_ui_origin(std::string_view uri);

class WebContext {
 public:
  // `automation_view` names the web view a WebDriver session drives when one attaches.
  WebContext(const manifest::AppContext& app, std::function<WebKitWebView*()> automation_view);
  ~WebContext();
  WebContext(const WebContext&) = delete;
  WebContext& operator=(const WebContext&) = delete;

  // A new web view with its own content manager (so its bridge messages name their window), the
  // injected page scripts and the navigation lock.
  WebKitWebView* create_web_view();

 private:
  static void serve(WebKitURISchemeRequest* request, gpointer self);

  const manifest::AppContext& app_;
  std::function<WebKitWebView*()> automation_view_;
  WebKitWebContext* context_ = nullptr;
  bool automation_ = false;
};

}  // namespace lucidra::shell
