// The Win32 + WebView2 backend of the shell: one WebView2 environment shared by the windows
// (made again when its browser process is gone), a message window for posted and timed tasks
// and the tray, the clipboard and the Win32 message loop.
#pragma once

#include <windows.h>

#include <WebView2.h>

#include <map>
#include <memory>
#include <vector>

#include "shell/backend.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/webview2_runtime.h"
#include "shell/win32/win32_clipboard.h"
#include "shell/win32/win32_tray.h"
#include "shell/win32/win32_window.h"

namespace lucidra::shell::win32 {

class Win32Backend final : public Backend, private EnvironmentSource {
 public:
  explicit Win32Backend(WebView2Runtime runtime);
  ~Win32Backend() override;

  std::expected<void, std::string> start(const manifest::AppContext& app) override;
  std::expected<std::unique_ptr<Window>, std::string> create_window(
      const manifest::WindowRecord& record, WindowHooks& hooks) override;
  Clipboard& clipboard() override { return clipboard_; }
  std::expected<RgbaImage, std::string> decode_png(std::span<const std::uint8_t> png) override;
  std::expected<void, std::string> create_tray(
      const RgbaImage& image, const TraySpec& spec,
      std::function<void(const std::string& id)> on_item) override;
  void post(std::function<void()> task) override;
  void post_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  void run() override;
  void quit() override;

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  std::expected<void, std::string> create_environment();
  void renew(ICoreWebView2Environment* lost,
             std::function<void(ComPtr<ICoreWebView2Environment>)> ready) override;

  WebView2Runtime runtime_;
  std::wstring user_data_;
  const manifest::AppContext* app_ = nullptr;
  HWND messages_ = nullptr;
  ComPtr<ICoreWebView2Environment> environment_;
  // Windows waiting for the environment being made again; empty while none is being made.
  std::vector<std::function<void(ComPtr<ICoreWebView2Environment>)>> renewing_;
  std::map<UINT_PTR, std::function<void()>> timed_tasks_;
  UINT_PTR next_timer_ = 1;
  Win32Clipboard clipboard_;
  std::unique_ptr<TrayIcon> tray_;
};

}  // namespace lucidra::shell::win32
