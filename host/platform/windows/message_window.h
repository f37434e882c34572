// A message-only window of the calling thread whose messages go to a function: for timers and
// for owning the clipboard, without a window of the program's own on the screen.
#pragma once

#include <windows.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lucidra::platform {

class MessageWindow {
 public:
  // Answers a message, or leaves it to the default handling with nothing.
  using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM, LPARAM)>;

  static std::expected<std::unique_ptr<MessageWindow>, std::string> create(Handler handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND handle() const { return window_; }

 private:
  explicit MessageWindow(Handler handler) : handler_(std::move(handler)) {}
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  Handler handler_;
  HWND window_ = nullptr;
};

}  // namespace lucidra::platform
