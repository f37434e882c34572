/*
 * Creates the top-level window for a web view and routes its messages to a FrameMessages object.
 * create_frame registers the class on first use and passes the handler's address through
 * CreateWindowExW; the procedure stores it in the window's user data at WM_NCCREATE and looks it
 * up for each message. A handler that dies before its window must be detached first, or the stored
 * pointer dangles.
 */
#include "shell/win32/frame_window.h"

#include <algorithm>

#include "platform/windows/os_text.h"

namespace lucidra::shell::win32 {
namespace {

constexpr wchar_t kClassName[] = L"LucidraWebViewWindow";

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(
                          reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
  // Null for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, and after
  // detach_frame.
  auto* handler = reinterpret_cast<FrameMessages*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return handler ? handler->frame_message(hwnd, message, wparam, lparam)
                 : DefWindowProcW(hwnd, message, wparam, lparam);
}

// Registers the window class once per process.
std::expected<void, std::string> register_window_class() {
  static bool registered = false;
  if (registered) return {};
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  window_class.lpszClassName = kClassName;
  if (!RegisterClassExW(&window_class))
    return std::unexpected("cannot register the window class: " +
                           platform::os_error_text(GetLastError()));
  // Set only on success, so a failed registration is tried again with the next window.
  registered = true;
  return {};
}

}  // namespace

std::expected<HWND, std::string> create_frame(const manifest::WindowRecord& r,
                                              FrameMessages& handler) {
  if (auto ok = register_window_class(); !ok) return std::unexpected(ok.error());
  const DWORD style = r.decorations ? WS_OVERLAPPEDWINDOW : (WS_POPUP | WS_THICKFRAME | WS_MINIMIZEBOX);
  const DWORD ex_style = r.skip_taskbar ? WS_EX_TOOLWINDOW : WS_EX_APPWINDOW;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (r.centered) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Half the spare room, counted from the work area's corner: 1920 wide with an 800 wide window
    // gives left + 560. A window larger than the area would give a negative offset, so it starts
    // at the edge.
    x = work.left + std::max(0L, (work.right - work.left - r.width) / 2);
    y = work.top + std::max(0L, (work.bottom - work.top - r.height) / 2);
  }
  // The procedure already runs inside this call, so the handler must be ready for messages before
  // the caller has the HWND.
  HWND hwnd = CreateWindowExW(ex_style, kClassName, platform::to_wide(r.title).c_str(), style, x, y,
                              r.width, r.height, nullptr, nullptr, GetModuleHandleW(nullptr),
                              &handler);
  if (!hwnd)
    return std::unexpected("cannot create the window " + r.label + ": " +
                           platform::os_error_text(GetLastError()));
  return hwnd;
}

void detach_frame(HWND hwnd) { SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); }

}  // namespace lucidra::shell::win32
