// The shell's Win32 parts on a real Win32 API (wine in CI): the tray icon and its menu, the
// clipboard's Unicode text, a global shortcut delivered from key input, and the opener's
// address rule with the system's character classes.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <expected>
#include <string>
#include <vector>

#include "base/shortcut.h"
#include "platform/shortcut_grabber.h"
#include "platform/windows/clipboard_text.h"
#include "shell/address_rule.h"
#include "shell/win32/win32_tray.h"
#include "wine_check.h"
#include "wine_input.h"

namespace {

// Messages from WM_APP up belong to the application, so this one cannot clash with a system
// message. The icon is created with it, and nothing in this test waits for it.
constexpr UINT kTrayEvent = WM_APP + 2;

// The notification area as the shell reaches it: the window of class "Shell_TrayWnd", to which
// Shell_NotifyIconW sends each request as WM_COPYDATA with the request in dwData. Wine's
// headless desktop has none, so the test stands in for it and records what arrives.
std::vector<std::pair<ULONG_PTR, HWND>> tray_requests;

// WM_COPYDATA carries the sender's window in wparam, which lets the checks tie a request to the
// owner. Its data is only valid during the call, so the needed value is copied out here.
LRESULT CALLBACK notification_area(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) {
    tray_requests.emplace_back(reinterpret_cast<COPYDATASTRUCT*>(lparam)->dwData,
                               reinterpret_cast<HWND>(wparam));
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void tray(HWND owner) {
  // This window has to exist before the icon is created, or the add request has no receiver.
  make_window(L"Shell_TrayWnd", notification_area);
  // Four bytes a pixel: 16 * 16 * 4 = 1024 bytes, each 0xC0.
  lucidra::shell::RgbaImage image{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 0xC0)};
  lucidra::shell::TraySpec spec{"Lucidra",
                                {{"open", "Open Panel"}, {"settings", "Settings"}, {"quit", "Quit"}}};
  auto icon = lucidra::shell::win32::TrayIcon::create(owner, kTrayEvent, image, spec,
                                                      [](const std::string&) {});
  check(icon.has_value(), "the tray icon is added", icon ? "" : icon.error());
  if (!icon) return;
  check(tray_requests.size() == 1 && tray_requests[0] == std::pair<ULONG_PTR, HWND>(NIM_ADD, owner),
        "the notification area got one request to add the owner's icon");

  HMENU menu = (*icon)->menu();
  std::string labels;
  const int count = GetMenuItemCount(menu);
  // Every label gets a trailing "|", so one comparison shows a missing, extra or misplaced item.
  for (int i = 0; i < count; ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    char utf8[128] = {};
    // The length -1 converts through the terminating null, so utf8 can be read as a C string.
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    labels += std::string(utf8) + "|";
  }
  check(labels == "Open Panel|Settings|Quit|", "the menu holds the items in order", labels);

  auto broken = lucidra::shell::win32::TrayIcon::create(
      owner, kTrayEvent, lucidra::shell::RgbaImage{16, 16, {}}, spec, [](const std::string&) {});
  check(!broken.has_value(), "an image without pixels is refused");
  // The arrow reaches the pointer inside the expected, so this destroys the icon while the
  // expected still holds a value. The count of 2 below also proves that the refused image sent no
  // request.
  icon->reset();
  check(tray_requests.size() == 2 && tray_requests[1] == std::pair<ULONG_PTR, HWND>(NIM_DELETE, owner),
        "the icon is removed with its object");
}

void clipboard(HWND owner) {
  using lucidra::platform::read_clipboard_text;
  using lucidra::platform::write_clipboard_text;
  // The emoji needs a surrogate pair in UTF-16. The empty string must come back as a present,
  // empty text: a read that found nothing compares unequal to "".
  for (const std::string text : {"plain", "Grüße, 世界 👋", "two\r\nlines", ""}) {
    auto written = write_clipboard_text(owner, text);
    auto read = read_clipboard_text(owner);
    check(written && read && *read == text, "clipboard round trip",
          "\"" + text + "\" → " + (read ? (*read ? "\"" + **read + "\"" : "nothing") : read.error()));
  }
  // EmptyClipboard works only while the clipboard is open. It removes what the last round wrote,
  // so the read below must succeed and yet hold no value.
  OpenClipboard(owner);
  EmptyClipboard();
  CloseClipboard();
  auto none = read_clipboard_text(owner);
  check(none && !none->has_value(), "an empty clipboard reads as no text");
}

void shortcut() {
  // Declared before the grabber, whose callback refers to it, so it is destroyed after it.
  std::vector<std::pair<int, bool>> events;
  auto grabber = lucidra::platform::make_shortcut_grabber(
      [&](int id, bool pressed, const lucidra::platform::Activation&) { events.emplace_back(id, pressed); });
  check(grabber.has_value(), "the shortcut grabber starts", grabber ? "" : grabber.error());
  if (!grabber) return;
  auto accelerator = lucidra::base::parse_shortcut("Ctrl+Alt+K");
  // The Windows grabber answers at once.
  auto grab = [&](lucidra::platform::ShortcutGrabber& g, int id) {
    // This value stays if the callback does not run before grab returns. The callback writes to
    // this local by reference, so it must not run later.
    std::expected<std::string, std::string> outcome = std::unexpected(std::string("no answer"));
    g.grab(id, *accelerator, "", [&](std::expected<std::string, std::string> trigger) { outcome = std::move(trigger); });
    return outcome;
  };
  auto grabbed = grab(**grabber, 7);
  check(grabbed && *grabbed == "Ctrl+Alt+K", "Ctrl+Alt+K is registered and named as written",
        grabbed ? *grabbed : grabbed.error());

  // The first grabber must still hold the combination here, as the refusal depends on it.
  auto other = lucidra::platform::make_shortcut_grabber([](int, bool, const lucidra::platform::Activation&) {});
  auto taken = grab(**other, 8);
  check(!taken.has_value(), "a combination held already is refused");

  // The modifiers go down before K, so the combination is complete when K arrives; the keys come
  // up in reverse order.
  send_keys({VK_CONTROL, VK_MENU, 'K'}, true);
  const bool pressed = pump_until([&] { return !events.empty(); });
  check(pressed && events.front() == std::pair(7, true), "key input delivers the press");
  send_keys({'K', VK_MENU, VK_CONTROL}, false);
  const bool released = pump_until([&] { return events.size() >= 2; });
  check(released && events.size() == 2 && events[1] == std::pair(7, false),
        "releasing the key delivers the release", std::to_string(events.size()) + " events");

  (*grabber)->release(7);
  events.clear();
  send_keys({VK_CONTROL, VK_MENU, 'K'}, true);
  send_keys({'K', VK_MENU, VK_CONTROL}, false);
  // Absence can only be shown by waiting, here just over 500 ms. The unsigned subtraction survives
  // the tick counter's wrap: from 0xFFFFFF00 to 0x100 gives 0x200, or 512 ms.
  pump_until([start = GetTickCount()] { return GetTickCount() - start > 500; });
  check(events.empty(), "a released shortcut delivers nothing");
}

void address_rule() {
  using lucidra::shell::openable_address;
  // The non-ASCII hosts begin with a letter, an ideograph and an Arabic digit, so an ASCII-only
  // test of the first character would fail here.
  for (const char* url : {"https://lucidra.example/pricing", "mailto:help@lucidra.example",
                          "tel:12", "https://_x", "https://émile.example", "https://日本.example",
                          "https://٣x"})
    check(openable_address(url), "opened", url);
  for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "HTTPS://x.example",
                          "https://", "https://a", "https://é", "https://-x", "https://.x",
                          "tel:+1555", "https://\xC3", "https://\xFFx", "https://\xE2\x82x"})
    check(!openable_address(url), "refused", url);
}

}  // namespace

int main() {
  // Unbuffered, so lines already printed are not lost if the process dies midway.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  HWND owner = make_window(L"LucidraShellTest");
  check(owner != nullptr, "a window for the tray and the clipboard");
  tray(owner);
  clipboard(owner);
  shortcut();
  address_rule();
  return finish();
}
