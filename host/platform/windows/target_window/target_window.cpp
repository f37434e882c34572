#include "platform/windows/target_window/target_window.h"

#include <array>
#include <string_view>

namespace lucidra::platform {
namespace {

constexpr std::array<std::wstring_view, 6> kShellClasses{
    L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd", L"NotifyIconOverflowWindow",
    L"TopLevelWindowForOverflowXamlIsland", L"Progman", L"WorkerW"};

bool passed_over_in_z_order(HWND window) {
  const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
  return !IsWindowVisible(window) || IsIconic(window) || (extended & WS_EX_TOPMOST) ||
         (extended & WS_EX_TOOLWINDOW);
}

}  // namespace

bool can_take_keys(HWND window) {
  if (!window || !IsWindow(window) || window == GetDesktopWindow()) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId()) return false;
  wchar_t name[64] = {};
  const int length = GetClassNameW(window, name, 64);
  for (auto shell : kShellClasses)
    if (std::wstring_view(name, static_cast<std::size_t>(length)) == shell) return false;
  return true;
}

HWND find_target_window() {
  const HWND foreground = GetForegroundWindow();
  if (can_take_keys(foreground)) return foreground;
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
    if (!passed_over_in_z_order(window) && can_take_keys(window)) return window;
  return nullptr;
}

bool bring_to_foreground(HWND window) {
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  if (GetForegroundWindow() == window) return true;
  // Allowed while this program had the user's last input (the click or key on Replace).
  if (SetForegroundWindow(window) && GetForegroundWindow() == window) return true;
  // That right lapsed once other input went elsewhere; the thread holding the foreground still
  // has it, and attaching to its input state shares it for the call.
  const HWND holder = GetForegroundWindow();
  const DWORD holder_thread = holder ? GetWindowThreadProcessId(holder, nullptr) : 0;
  const DWORD own_thread = GetCurrentThreadId();
  const bool attached = holder_thread != 0 && holder_thread != own_thread &&
                        AttachThreadInput(own_thread, holder_thread, TRUE);
  BringWindowToTop(window);
  SetForegroundWindow(window);
  if (attached) AttachThreadInput(own_thread, holder_thread, FALSE);
  return GetForegroundWindow() == window;
}

}  // namespace lucidra::platform
