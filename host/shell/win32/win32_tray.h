// The notification-area icon (Shell_NotifyIconW) with its menu, owned by a message window of
// the caller's. The menu opens on a click of either button.
#pragma once

#include <windows.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "shell/tray.h"

namespace lucidra::shell::win32 {

class TrayIcon {
 public:
  // The owner window gets `callback_message` for the icon and passes it to handle().
  static std::expected<std::unique_ptr<TrayIcon>, std::string> create(
      HWND owner, UINT callback_message, const RgbaImage& image, const TraySpec& spec,
      std::function<void(const std::string& id)> on_item);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  void handle(LPARAM event);
  HMENU menu() const { return menu_; }

 private:
  TrayIcon(HWND owner, TraySpec spec, std::function<void(const std::string&)> on_item)
      : owner_(owner), spec_(std::move(spec)), on_item_(std::move(on_item)) {}

  HWND owner_;
  TraySpec spec_;
  std::function<void(const std::string&)> on_item_;
  HICON icon_ = nullptr;
  HMENU menu_ = nullptr;
  bool added_ = false;
};

// A 32-bit icon from RGBA rows.
std::expected<HICON, std::string> icon_from_rgba(const RgbaImage& image);

}  // namespace lucidra::shell::win32
