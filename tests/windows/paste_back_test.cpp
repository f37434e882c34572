// Paste back on a real Win32 API (wine in CI), driven directly: a second process of this test
// holds the target window (an edit control with its text selected, or a window that ignores the
// paste), this process plays the panel and calls the facility. Checked: what the target holds,
// what the clipboard holds after, the marks that were on it while the rewrite was, the keys that
// went out, and that the program's own Ctrl+V shortcut neither reacted nor ate them.
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/shortcut.h"
#include "platform/paste_back.h"
#include "platform/shortcut_grabber.h"
#include "platform/windows/clipboard_text.h"
#include "platform/windows/os_text.h"
#include "platform/windows/target_window/sent_keys.h"
#include "target_process.h"
#include "wine_check.h"
#include "wine_input.h"

namespace {

constexpr wchar_t kTargetClass[] = L"PasteTarget";
constexpr char kOriginal[] = "the words the user selected";
constexpr char kRewrite[] = "the rewrite, grüße 👋";
constexpr char kMarksSeen[] = "marks seen";

// --- The target: runs in the second process. ---

WNDPROC edit_procedure = nullptr;

// What the clipboard carried when the paste came: the container's title reports it.
LRESULT CALLBACK target_edit(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PASTE && OpenClipboard(hwnd)) {
    bool marked = IsClipboardFormatAvailable(
        RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"));
    HANDLE history = GetClipboardData(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"));
    marked = marked && history && GlobalSize(history) >= sizeof(DWORD) &&
             *static_cast<DWORD*>(GlobalLock(history)) == 0;
    if (history) GlobalUnlock(history);
    CloseClipboard();
    SetWindowTextA(GetParent(hwnd), marked ? kMarksSeen : "no marks");
  }
  return CallWindowProcW(edit_procedure, hwnd, message, wparam, lparam);
}

int run_target(bool with_edit) {
  HWND frame = make_window(kTargetClass, target_frame, WS_OVERLAPPEDWINDOW);
  if (with_edit) {
    HWND edit = CreateWindowExW(0, L"EDIT", lucidra::platform::to_wide(kOriginal).c_str(),
                                WS_CHILD | WS_VISIBLE, 0, 0, 280, 30, frame, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    edit_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(target_edit)));
    SendMessageW(edit, EM_SETSEL, 0, -1);
  }
  ShowWindow(frame, SW_SHOW);
  SetForegroundWindow(frame);
  return run_target_messages();
}

// --- The test: this process. ---

// Every key event that went through the system, as "v+" / "v-" with the virtual-key code in
// hex, and whether each carried this program's tag.
std::vector<std::string> keys_seen;
bool untagged_key = false;

LRESULT CALLBACK key_watch(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* key = reinterpret_cast<KBDLLHOOKSTRUCT*>(lparam);
    char text[16];
    std::snprintf(text, sizeof text, "%02lX%c", key->vkCode,
                  wparam == WM_KEYUP || wparam == WM_SYSKEYUP ? '-' : '+');
    keys_seen.push_back(text);
    untagged_key = untagged_key || key->dwExtraInfo != lucidra::platform::kSentKeysTag;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// A clipboard manager that ignores the marks: it copies the clipboard's first new content.
std::optional<std::string> manager_copy;
bool manager_waiting = false;

LRESULT CALLBACK clipboard_manager(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLIPBOARDUPDATE && manager_waiting) {
    manager_waiting = false;
    auto text = lucidra::platform::read_clipboard_text(hwnd);
    manager_copy = text && *text ? **text : "nothing";
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

bool marks_on_clipboard() {
  return IsClipboardFormatAvailable(
             RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing")) ||
         IsClipboardFormatAvailable(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"));
}

enum class Kind { edit, deaf };

struct Case {
  const char* name;
  Kind target;
  std::optional<std::string> clipboard_before;
  bool from_tray;      // the program's own window had the foreground when the panel came
  bool manager;        // a clipboard manager copies the offer at once
  bool target_closed;  // before Replace
  int time_limit_ms;
  std::optional<std::string> error;  // the outcome; nothing for success
  std::string target_after;          // the edit's text
  std::string clipboard_after;
  bool keys_sent;
};

const std::string kHad = "what the user had";
const std::string kCtrlV = "11+ 56+ 56- 11-";

const Case kCases[] = {
    {"pasted into the edit", Kind::edit, kHad, false, false, false, 3000, {}, kRewrite, kHad, true},
    {"nothing saved: the rewrite stays", Kind::edit, std::nullopt, false, false, false, 3000, {},
     kRewrite, kRewrite, true},
    {"panel shown from the tray", Kind::edit, kHad, true, false, false, 3000, {}, kRewrite, kHad,
     true},
    {"a clipboard manager's copy is not the paste", Kind::edit, kHad, false, true, false, 3000, {},
     kRewrite, kHad, true},
    {"the target is gone", Kind::edit, kHad, false, false, true, 3000,
     lucidra::platform::kTargetGoneText, "", kRewrite, false},
    {"the target never reads", Kind::deaf, kHad, false, false, false, 600,
     lucidra::platform::kPasteNotTakenText, "", kHad, true},
};

void run_case(const Case& c, lucidra::platform::PasteBack& paste_back, HWND panel, HWND manager) {
  std::printf("-- %s\n", c.name);
  if (c.clipboard_before) {
    (void)lucidra::platform::write_clipboard_text(panel, *c.clipboard_before);
  } else if (OpenClipboard(panel)) {
    EmptyClipboard();
    CloseClipboard();
  }
  auto target = start_target(kTargetClass, c.target == Kind::edit ? L" edit" : L"");
  check(target.has_value(), "the target window comes to the foreground");
  if (!target) return;
  HWND edit = GetWindow(target->window, GW_CHILD);

  // The panel comes forward as the program shows it: the target noted first, then the panel
  // in the foreground; from the tray, the program's own window held the foreground before.
  if (c.from_tray) {
    ShowWindow(panel, SW_SHOW);
    SetForegroundWindow(panel);
    pump_until([&] { return GetForegroundWindow() == panel; });
  }
  paste_back.remember_target();
  ShowWindow(panel, SW_SHOW);
  SetForegroundWindow(panel);
  pump_until([&] { return GetForegroundWindow() == panel; });
  if (c.target_closed) stop_target(*target);
  if (c.manager) AddClipboardFormatListener(manager);
  manager_waiting = c.manager;
  manager_copy.reset();

  keys_seen.clear();
  untagged_key = false;
  ShowWindow(panel, SW_HIDE);  // as Replace does before it pastes
  std::optional<std::expected<void, std::string>> outcome;
  paste_back.paste(kRewrite, std::chrono::milliseconds(c.time_limit_ms),
                   [&](std::expected<void, std::string> result) { outcome = std::move(result); });
  const bool marked_at_offer = marks_on_clipboard();
  pump_until([&] { return outcome.has_value(); }, 15000);
  if (c.manager) RemoveClipboardFormatListener(manager);

  check(outcome.has_value(), "the paste ends");
  if (!outcome) return stop_target(*target);
  if (c.error)
    check(!*outcome && outcome->error() == *c.error, "the outcome names what happened",
          *outcome ? "success" : outcome->error());
  else
    check(outcome->has_value(), "the paste succeeds", *outcome ? "" : outcome->error());
  if (!c.target_closed) {
    if (edit)
      check(window_text(edit) == c.target_after, "the target holds", window_text(edit));
    if (!c.error && edit)
      check(window_text(target->window) == kMarksSeen,
            "the marks were on the clipboard when the target pasted", window_text(target->window));
  }
  check(c.target_closed || marked_at_offer, "the offer carries the marks");
  auto after = lucidra::platform::read_clipboard_text(panel);
  check(after && *after && **after == c.clipboard_after, "the clipboard holds after",
        after ? (*after ? **after : "nothing") : after.error());
  check(!marks_on_clipboard(), "the marks are gone with the offer");
  check(joined(keys_seen) == (c.keys_sent ? kCtrlV : ""), "the keys that went out",
        joined(keys_seen));
  check(!untagged_key, "every key event was the facility's own");
  if (c.manager)
    check(manager_copy == std::optional<std::string>(kRewrite),
          "the clipboard manager copied the rewrite", manager_copy.value_or("no copy"));
  if (!c.target_closed) stop_target(*target);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "target")
    return run_target(argc >= 3 && std::string(argv[2]) == "edit");
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  HWND panel = make_window(L"PanelStandIn", DefWindowProcW, WS_OVERLAPPEDWINDOW);
  HWND manager = make_window(L"ClipboardManagerStandIn", clipboard_manager, 0);
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, key_watch, GetModuleHandleW(nullptr), 0);
  check(panel && manager && hook, "the panel, the clipboard manager and the key watch start");

  // The program's own shortcut set to the paste keys: the worst case for keys it sends itself.
  int shortcut_presses = 0;
  auto grabber = lucidra::platform::make_shortcut_grabber(
      [&](int, bool pressed, const lucidra::platform::Activation&) {
        shortcut_presses += pressed;
      });
  std::expected<std::string, std::string> grabbed = std::unexpected(std::string("no answer"));
  if (grabber)
    (*grabber)->grab(1, *lucidra::base::parse_shortcut("Ctrl+V"), "",
                     [&](auto trigger) { grabbed = std::move(trigger); });
  check(grabbed.has_value(), "the shortcut Ctrl+V is held", grabbed ? "" : grabbed.error());

  auto paste_back = lucidra::platform::make_paste_back();
  check(paste_back.has_value(), "paste back starts", paste_back ? "" : paste_back.error());
  if (!paste_back || !grabber) return finish();
  for (const Case& c : kCases) run_case(c, **paste_back, panel, manager);

  check(shortcut_presses == 0, "the shortcut did not react to the paste keys",
        std::to_string(shortcut_presses) + " presses");
  auto other = lucidra::platform::make_shortcut_grabber(
      [](int, bool, const lucidra::platform::Activation&) {});
  std::expected<std::string, std::string> retaken = std::unexpected(std::string("no answer"));
  (*other)->grab(2, *lucidra::base::parse_shortcut("Ctrl+V"), "",
                 [&](auto trigger) { retaken = std::move(trigger); });
  check(!retaken.has_value(), "the shortcut is held again after the pastes");
  UnhookWindowsHookEx(hook);
  return finish();
}
