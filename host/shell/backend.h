// What the shell needs from a windowing backend: the display and the web views, windows made
// from their records, the clipboard, the tray and the main loop. The GTK + WebKitGTK backend lives in
// shell/gtk/.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "manifest/context.h"
#include "manifest/window_record.h"
#include "platform/shortcut_grabber.h"
#include "shell/command_table.h"
#include "shell/tray.h"

namespace lucidra::shell {

class Clipboard;
class Window;

// What a window reports to the shell. Every call comes on the main thread.
class WindowHooks {
 public:
  virtual ~WindowHooks() = default;
  // A bridge message from the window's page; answer it through `reply`.
  virtual void message(Window& window, const nlohmann::json& message, Reply reply) = 0;
  virtual void focus_changed(Window& window, bool focused) = 0;
  // The hidden window is about to be shown; the desktop's active window is still the one before.
  virtual void showing(Window& window) = 0;
  // The window was hidden.
  virtual void hidden(Window& window) { (void)window; }
  // The page goes away: it reloads or navigates.
  virtual void page_gone(Window& window) = 0;
  // The process that ran the page is gone (`why` says how), so the view stays blank until
  // the window reloads.
  virtual void page_process_lost(Window& window, std::string_view why) = 0;
  // The window is gone; the shell drops its object here, so the backend touches it no more.
  virtual void destroyed(const std::string& label) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the display and builds what the windows share.
  virtual std::expected<void, std::string> start(const manifest::AppContext& app) = 0;
  virtual std::expected<std::unique_ptr<Window>, std::string> create_window(
      const manifest::WindowRecord& record, WindowHooks& hooks) = 0;
  virtual Clipboard& clipboard() = 0;
  virtual std::expected<RgbaImage, std::string> decode_png(std::span<const std::uint8_t> png) = 0;
  // Puts the icon in the tray; `on_item` gets the chosen item's id on the main thread. The tray
  // stays until the program ends.
  virtual std::expected<void, std::string> create_tray(
      const RgbaImage& image, const TraySpec& spec,
      std::function<void(const std::string& id)> on_item) = 0;
  // The next window to take the focus does so for the user's action that `activation` came
  // with (a global shortcut's press), so the desktop lets it come to the front.
  virtual void expect_focus_request(const platform::Activation& activation) { (void)activation; }
  // Runs `task` on the main thread soon; callable from any thread.
  virtual void post(std::function<void()> task) = 0;
  // Runs `task` on the main thread once `delay` has passed; called on the main thread.
  virtual void post_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  // Runs the loop until quit().
  virtual void run() = 0;
  virtual void quit() = 0;
};

}  // namespace lucidra::shell
