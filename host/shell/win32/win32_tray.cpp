/*
 * Turns an RGBA image into a Windows icon, puts it in the notification area with a tooltip, and
 * shows a popup menu when it is clicked. create() builds the parts in order inside a TrayIcon, so
 * an early return lets the destructor free whatever was made so far. The owner window receives the
 * icon's events and must pass them to handle(), which reports the chosen item's id through
 * on_item_.
 */
#include "shell/win32/win32_tray.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>

#include "platform/windows/os_text.h"

namespace lucidra::shell::win32 {
namespace {

constexpr UINT kIconId = 1;

}  // namespace

std::expected<HICON, std::string> icon_from_rgba(const RgbaImage& image) {
  // The copy below trusts this size: 16 by 16 pixels must come with exactly 1,024 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    return std::unexpected(std::string("the tray image has no pixels"));
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = image.width;
  header.bV5Height = -image.height;  // top row first
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  // Read as little-endian 32-bit values, these masks put blue in the first byte and alpha in the
  // last, which is why the loop below swaps red and blue.
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color) return std::unexpected(std::string("cannot make the tray image"));
  // Rows of 32-bit pixels need no padding, so one running index serves both buffers.
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {  // RGBA to BGRA
    out[i] = image.pixels[i + 2];
    out[i + 1] = image.pixels[i + 1];
    out[i + 2] = image.pixels[i];
    out[i + 3] = image.pixels[i + 3];
  }
  HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they are freed whether or not it made an icon.
  DeleteObject(mask);
  DeleteObject(color);
  if (!icon) return std::unexpected("cannot make the tray icon: " + platform::os_error_text(GetLastError()));
  return icon;
}

std::expected<std::unique_ptr<TrayIcon>, std::string> TrayIcon::create(
    HWND owner, UINT callback_message, const RgbaImage& image, const TraySpec& spec,
    std::function<void(const std::string& id)> on_item) {
  std::unique_ptr<TrayIcon> tray(new TrayIcon(owner, spec, std::move(on_item)));
  auto icon = icon_from_rgba(image);
  if (!icon) return std::unexpected(icon.error());
  tray->icon_ = *icon;

  tray->menu_ = CreatePopupMenu();
  if (!tray->menu_) return std::unexpected(std::string("cannot make the tray menu"));
  // Command ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen.
  for (std::size_t i = 0; i < spec.items.size(); ++i)
    AppendMenuW(tray->menu_, MF_STRING, i + 1, platform::to_wide(spec.items[i].label).c_str());

  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = kIconId;
  data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  data.uCallbackMessage = callback_message;
  data.hIcon = tray->icon_;
  // Cut to one unit less than the field holds, so the zero from data{} stays behind it as the
  // terminator.
  const std::wstring tip = platform::to_wide(spec.tooltip).substr(0, std::size(data.szTip) - 1);
  std::copy(tip.begin(), tip.end(), data.szTip);
  if (!Shell_NotifyIconW(NIM_ADD, &data))
    return std::unexpected(std::string("the notification area refused the icon"));
  // Tells the destructor that there is an icon to remove from the notification area.
  tray->added_ = true;
  return tray;
}

TrayIcon::~TrayIcon() {
  // Window and id together name the icon, so they must match those given to NIM_ADD. It leaves the
  // area before its menu and image are destroyed.
  if (added_) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner_;
    data.uID = kIconId;
    Shell_NotifyIconW(NIM_DELETE, &data);
  }
  if (menu_) DestroyMenu(menu_);
  if (icon_) DestroyIcon(icon_);
}

void TrayIcon::handle(LPARAM event) {
  // Reacts to the release of a button, not the press; moves and other events are ignored.
  if (LOWORD(event) != WM_LBUTTONUP && LOWORD(event) != WM_RBUTTONUP &&
      LOWORD(event) != WM_CONTEXTMENU)
    return;
  POINT at{};
  GetCursorPos(&at);
  // Without the foreground the menu would not close on a click elsewhere.
  SetForegroundWindow(owner_);
  // Blocks in the menu's own message loop until it closes. TPM_RETURNCMD gives the choice back as
  // the result, and TPM_NONOTIFY keeps menu notifications from the owner.
  const UINT chosen = TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                     at.x, at.y, 0, owner_, nullptr);
  // An empty message after the menu forces a task switch to the owner, without which the next menu
  // may close as soon as it opens.
  PostMessageW(owner_, WM_NULL, 0, 0);
  // Undoes the shift by one: a result of 2 means items[1], and 0, a dismissed menu, calls nothing.
  if (chosen >= 1 && chosen <= spec_.items.size()) on_item_(spec_.items[chosen - 1].id);
}

}  // namespace lucidra::shell::win32
