// The GTK 3 + WebKitGTK backend of the shell: the display, the shared web context, the windows,
// the clipboard, the tray and the GTK main loop.
#pragma once

#include <memory>

#include "shell/backend.h"
#include "shell/gtk/focus_request.h"
#include "shell/gtk/gtk_clipboard.h"

namespace lucidra::shell::gtk {

class WebContext;

class GtkBackend final : public Backend {
 public:
  GtkBackend();
  ~GtkBackend() override;

  std::expected<void, std::string> start(const manifest::AppContext& app) override;
  std::expected<std::unique_ptr<Window>, std::string> create_window(
      const manifest::WindowRecord& record, WindowHooks& hooks) override;
  Clipboard& clipboard() override { return clipboard_; }
  std::expected<RgbaImage, std::string> decode_png(std::span<const std::uint8_t> png) override;
  std::expected<void, std::string> create_tray(
      const RgbaImage& image, const TraySpec& spec,
      std::function<void(const std::string& id)> on_item) override;
  void expect_focus_request(const platform::Activation& activation) override {
    focus_.expect(activation);
  }
  void post(std::function<void()> task) override;
  void post_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  void run() override;
  void quit() override;

 private:
  const manifest::AppContext* app_ = nullptr;
  std::unique_ptr<WebContext> web_context_;
  GtkClipboardAccess clipboard_;
  FocusRequest focus_;
};

}  // namespace lucidra::shell::gtk
