// A GTK top-level window holding one WebKit web view that shows a page of the UI origin.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "manifest/context.h"
#include "shell/backend.h"
#include "shell/gtk/focus_request.h"
#include "shell/gtk/glib_ptr.h"
#include "shell/window.h"

namespace lucidra::shell::gtk {

class WebContext;

class GtkWebWindow final : public Window {
 public:
  static std::expected<std::unique_ptr<GtkWebWindow>, std::string> create(
      WebContext& web, const manifest::AppContext& app, const manifest::WindowRecord& record,
      WindowHooks& hooks, FocusRequest& focus);
  ~GtkWebWindow() override;
  GtkWebWindow(const GtkWebWindow&) = delete;
  GtkWebWindow& operator=(const GtkWebWindow&) = delete;

  WebKitWebView* web_view() const { return view_; }

  const std::string& label() const override { return label_; }
  bool shows_ui_origin() const override;
  std::expected<void, std::string> show() override;
  std::expected<void, std::string> hide() override;
  std::expected<void, std::string> set_focus() override;
  std::expected<void, std::string> close() override;
  std::expected<bool, std::string> is_visible() const override;
  std::expected<void, std::string> start_dragging() override;
  std::expected<void, std::string> toggle_maximize() override;
  void run_script(const std::string& script) override;
  void reload() override;
  std::expected<void, std::string> release_page() override;
  void wake_page() override;

 private:
  GtkWebWindow(std::string label, std::string page_uri, GtkWindow* window, WebKitWebView* view,
               WindowHooks& hooks, FocusRequest& focus);
  void connect_signals();
  std::expected<void, std::string> usable() const;
  void web_process_ended(WebKitWebProcessTerminationReason reason);
  void load_returning();
  void page_returned();

  std::string label_;
  std::string page_uri_;  // the page the window was made with, loaded again after a lost process
  GtkWindow* window_;  // owned by GTK's list of top-levels; destroyed with this object
  WebKitWebView* view_;
  WindowHooks& hooks_;
  FocusRequest& focus_;  // the backend's, shared by its windows
  GObjectPtr<WebKitUserContentManager> content_;
  gulong message_handler_ = 0;
  bool destroyed_ = false;
  // The page was let go (release_page) and has not started loading again; then, while it
  // loads again, `returning_`. Meanwhile a show waits for the load, and scripts wait too.
  bool released_ = false;
  bool letting_go_ = false;  // until the end of the web process is reported
  bool returning_ = false;
  bool show_when_loaded_ = false;
  bool focus_when_loaded_ = false;
  std::vector<std::string> waiting_scripts_;
};

}  // namespace lucidra::shell::gtk
