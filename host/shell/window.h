// A top-level window showing the UI page in its own web view, addressed by label.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "manifest/context.h"

namespace lucidra::shell {

class WebContext;

// Object data naming the window a widget or content manager belongs to.
inline constexpr const char* window_label_key = "lucidra-window-label";

class Window {
 public:
  using Destroyed = std::function<void(const std::string& label)>;

  static std::expected<std::unique_ptr<Window>, std::string> create(
      WebContext& web, const manifest::AppContext& app, const manifest::WindowRecord& record,
      Destroyed on_destroyed);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return label_; }
  WebKitWebView* web_view() const { return view_; }
  GtkWindow* gtk_window() const { return window_; }
  // Whether the page currently shown is one of the UI origin's.
  bool shows_ui_origin() const;

  std::expected<void, std::string> show();
  std::expected<void, std::string> hide();
  std::expected<void, std::string> set_focus();
  std::expected<void, std::string> close();
  std::expected<bool, std::string> is_visible() const;
  std::expected<void, std::string> start_dragging();
  std::expected<void, std::string> toggle_maximize();
  // Evaluates script in the page; the result is not awaited.
  void run_script(const std::string& script);

 private:
  Window(std::string label, GtkWindow* window, WebKitWebView* view, Destroyed on_destroyed);
  static void on_destroy(GtkWidget*, gpointer self);
  std::expected<void, std::string> usable() const;

  std::string label_;
  GtkWindow* window_;
  WebKitWebView* view_;
  Destroyed on_destroyed_;
  bool destroyed_ = false;
};

}  // namespace lucidra::shell
