// The one WebKit web context that every window shares: the UI origin's scheme handler, the
// per-user data folder (so web storage persists and is shared), and WebDriver automation.
#pragma once

#include <webkit2/webkit2.h>

#include "manifest/context.h"
#include "shell/gtk/glib_ptr.h"

namespace lucidra::shell::gtk {

class WebContext {
 public:
  explicit WebContext(const manifest::AppContext& app);
  WebContext(const WebContext&) = delete;
  WebContext& operator=(const WebContext&) = delete;

  // A new web view with its own content manager (so its bridge messages name their window), the
  // injected page scripts and the navigation lock.
  WebKitWebView* create_web_view();

 private:
  static void serve(WebKitURISchemeRequest* request, gpointer self);

  const manifest::AppContext& app_;
  GObjectPtr<WebKitWebContext> context_;
  bool automation_ = false;
};

}  // namespace lucidra::shell::gtk
