// A top-level Win32 window holding one WebView2 controller that shows a page of the UI origin.
// The controller comes asynchronously; what the shell asks of the page before then waits.
#pragma once

#include <windows.h>

#include <WebView2.h>

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "manifest/context.h"
#include "shell/backend.h"
#include "shell/win32/com_handler.h"
#include "shell/window.h"

namespace lucidra::shell::win32 {

class WebViewWindow final : public Window {
 public:
  static std::expected<std::unique_ptr<WebViewWindow>, std::string> create(
      ICoreWebView2Environment* environment, const manifest::AppContext& app,
      const manifest::WindowRecord& record, WindowHooks& hooks);
  ~WebViewWindow() override;
  WebViewWindow(const WebViewWindow&) = delete;
  WebViewWindow& operator=(const WebViewWindow&) = delete;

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

 private:
  WebViewWindow(const manifest::AppContext& app, const manifest::WindowRecord& record,
                WindowHooks& hooks);
  // Registers the window class once per process.
  static std::expected<void, std::string> register_window_class();
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void attach(ICoreWebView2Controller* controller);
  void connect_events();
  void fit_to_window();
  std::expected<void, std::string> usable() const;

  const manifest::AppContext& app_;
  std::string label_;
  std::string page_;
  int min_width_;
  int min_height_;
  WindowHooks& hooks_;
  HWND hwnd_ = nullptr;
  ICoreWebView2Environment* environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  std::vector<std::wstring> waiting_scripts_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace lucidra::shell::win32
