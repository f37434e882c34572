// A top-level Win32 window holding one WebView2 controller that shows a page of the UI origin.
// The controller comes asynchronously; what the shell asks of the page before then waits.
#pragma once

#include <windows.h>

#include <WebView2.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "manifest/context.h"
#include "shell/backend.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/frame_window.h"
#include "shell/win32/page_rest.h"
#include "shell/window.h"

namespace lucidra::shell::win32 {

// Where the windows get their WebView2 environment. When its browser process is gone, every web
// view of it is gone too, and a new environment is made.
class EnvironmentSource {
 public:
  virtual ~EnvironmentSource() = default;
  // `ready` gets, on the main thread, an environment other than `lost`, made now unless another
  // window already asked; nullptr when none can be made.
  virtual void renew(ICoreWebView2Environment* lost,
                     std::function<void(ComPtr<ICoreWebView2Environment>)> ready) = 0;
};

class WebViewWindow final : public Window, private FrameMessages {
 public:
  static std::expected<std::unique_ptr<WebViewWindow>, std::string> create(
      ComPtr<ICoreWebView2Environment> environment, EnvironmentSource& environments,
      const manifest::AppContext& app, const manifest::WindowRecord& record, WindowHooks& hooks);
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
  void reload() override;

 private:
  WebViewWindow(const manifest::AppContext& app, const manifest::WindowRecord& record,
                EnvironmentSource& environments, WindowHooks& hooks);
  LRESULT frame_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
  // Asks the environment for this window's web view; attach() takes it when it comes.
  std::expected<void, std::string> make_view(ComPtr<ICoreWebView2Environment> environment);
  void attach(ICoreWebView2Controller* controller);
  void connect_events();
  void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
  void fit_to_window();
  std::expected<void, std::string> usable() const;
  // Makes the calls of rest_ on the web view, then waits for quiet while rest_ does.
  void make_calls(const std::vector<PageCall>& calls);
  void try_suspend();
  // The host hands the page something: it must run it now.
  void wake_page();

  const manifest::AppContext& app_;
  std::string label_;
  std::string page_;
  int min_width_;
  int min_height_;
  EnvironmentSource& environments_;
  WindowHooks& hooks_;
  HWND hwnd_ = nullptr;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  // The same view through the newer interfaces, when the installed runtime has them.
  ComPtr<ICoreWebView2_3> suspender_;
  ComPtr<ICoreWebView2_19> memory_;
  PageRest rest_{RestCalls{}};
  bool browser_lost_ = false;  // the controller and view are gone with their browser process
  std::vector<std::wstring> waiting_scripts_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace lucidra::shell::win32
