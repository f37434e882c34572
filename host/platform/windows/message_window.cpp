/*
 * Makes an invisible message-only window and passes its messages to a function. create stores the
 * object's address in the window, and procedure reads it back to find the handler. The window
 * belongs to the thread that created it: that thread must run a message loop for posted messages
 * and timers to arrive, and must also be the one to destroy it.
 */
#include "platform/windows/message_window.h"

#include "platform/windows/os_text.h"

namespace lucidra::platform {
namespace {

constexpr wchar_t kClassName[] = L"LucidraMessages";

}  // namespace

std::expected<std::unique_ptr<MessageWindow>, std::string> MessageWindow::create(Handler handler) {
  static const bool registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &MessageWindow::procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClassName;
    return RegisterClassExW(&window_class) != 0;
  }();
  if (!registered) return std::unexpected(std::string("cannot register the message window class"));
  std::unique_ptr<MessageWindow> window(new MessageWindow(std::move(handler)));
  window->window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
  if (!window->window_)
    return std::unexpected("cannot create a message window: " + os_error_text(GetLastError()));
  // Until this point procedure finds no object, so the handler does not see creation messages such
  // as WM_CREATE.
  SetWindowLongPtrW(window->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
  return window;
}

// The window is destroyed in the body because handler_ is still alive there; members go only
// afterwards.
MessageWindow::~MessageWindow() {
  // Messages sent while it is destroyed (WM_RENDERALLFORMATS) still reach the handler.
  DestroyWindow(window_);
}

LRESULT CALLBACK MessageWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // An answer of 0 counts as handled; only an empty optional goes on to the default handling.
  if (self && self->handler_)
    if (auto answer = self->handler_(message, wparam, lparam)) return *answer;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace lucidra::platform
