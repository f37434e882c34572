// The selection fill on a real Win32 API (wine in CI), driven directly: a second process of this
// test holds the user's window (an edit control with or without a selection, a window that
// ignores keys, or a terminal's frame), this process plays the program at the shortcut's press. Checked: the text read,
// the user's clipboard afterwards, the keys that went out and when, that the program's own Ctrl+C
// shortcut neither reacted nor ate them, and that Replace then puts the rewrite in place of
// exactly the selected words.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/shortcut.h"
#include "platform/paste_back.h"
#include "platform/selection_read.h"
#include "platform/shortcut_grabber.h"
#include "platform/windows/clipboard_text.h"
#include "platform/windows/os_text.h"
#include "platform/windows/target_window/sent_keys.h"
#include "target_process.h"
#include "wine_check.h"
#include "wine_input.h"

namespace {

constexpr wchar_t kTargetClass[] = L"SelectionTarget";
// A terminal program's frame, which must get no copy keys.
constexpr wchar_t kTerminalClass[] = L"mintty";
constexpr char kOriginal[] = "the words the user selected";
constexpr int kSelectedFrom = 4, kSelectedTo = 18;  // "words the user"
constexpr char kRewrite[] = "plain wörds 👋";

// --- The user's window: runs in the second process. ---

// `edit`: none (a window that ignores keys), "selected", "unselected", or "terminal" (selected,
// in a terminal's frame).
int run_target(const std::string& edit_kind) {
  HWND frame = make_window(edit_kind == "terminal" ? kTerminalClass : kTargetClass, target_frame,
                           WS_OVERLAPPEDWINDOW);
  if (!edit_kind.empty()) {
    HWND edit = CreateWindowExW(0, L"EDIT", lucidra::platform::to_wide(kOriginal).c_str(),
                                WS_CHILD | WS_VISIBLE, 0, 0, 280, 30, frame, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    const bool selected = edit_kind == "selected" || edit_kind == "terminal";
    SendMessageW(edit, EM_SETSEL, selected ? kSelectedFrom : 0, selected ? kSelectedTo : 0);
  }
  ShowWindow(frame, SW_SHOW);
  SetForegroundWindow(frame);
  return run_target_messages();
}

// --- The test: this process. ---

// Every key event that went through the system, as "43+" / "43-" with the virtual-key code in
// hex; the user's own presses of the test are left out.
std::vector<std::string> keys_seen;
bool modifier_down_with_copy = false;

LRESULT CALLBACK key_watch(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* key = reinterpret_cast<KBDLLHOOKSTRUCT*>(lparam);
    if (key->dwExtraInfo == lucidra::platform::kSentKeysTag) {
      char text[16];
      std::snprintf(text, sizeof text, "%02lX%c", key->vkCode,
                    wparam == WM_KEYUP || wparam == WM_SYSKEYUP ? '-' : '+');
      keys_seen.push_back(text);
      // The user's Shift still down would turn the copy into another command.
      modifier_down_with_copy = modifier_down_with_copy || (GetAsyncKeyState(VK_SHIFT) & 0x8000);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

const std::string kHad = "what the user had";
const std::string kCtrlC = "11+ 43+ 43- 11-";

struct Case {
  const char* name;
  const char* target;  // run_target's kind
  std::optional<std::string> clipboard_before;
  bool own_format;  // the user's clipboard also holds a program's own format
  bool keys_held;   // the user still holds the shortcut's Ctrl+Shift at the read
  std::optional<std::string> selection;
  bool keys_sent;
};

const Case kCases[] = {
    {"a selection", "selected", kHad, false, false, "words the user", true},
    {"a selection, the shortcut's keys let go only later", "selected", kHad, false, true,
     "words the user", true},
    {"a selection, no text on the clipboard before", "selected", std::nullopt, false, false,
     "words the user", true},
    {"a selection, a program's own format on the clipboard too", "selected", kHad, true, false,
     "words the user", true},
    {"nothing selected", "unselected", kHad, false, false, std::nullopt, true},
    {"a target that never answers", "", kHad, false, false, std::nullopt, true},
    {"a terminal", "terminal", kHad, false, false, std::nullopt, false},
};

// A format of another program's own, with bytes that are no text.
const UINT kOwnFormat = RegisterClipboardFormatW(L"LucidraTestOwnFormat");
const std::string kOwnBytes("\x01\x00\xfe", 3);

void add_own_format(HWND owner) {
  if (!OpenClipboard(owner)) return;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kOwnBytes.size());
  std::memcpy(GlobalLock(block), kOwnBytes.data(), kOwnBytes.size());
  GlobalUnlock(block);
  SetClipboardData(kOwnFormat, block);
  CloseClipboard();
}

std::optional<std::string> own_format_now(HWND owner) {
  if (!OpenClipboard(owner)) return std::nullopt;
  std::optional<std::string> bytes;
  if (HANDLE data = GetClipboardData(kOwnFormat)) {
    bytes.emplace(static_cast<const char*>(GlobalLock(data)), kOwnBytes.size());
    GlobalUnlock(data);
  }
  CloseClipboard();
  return bytes;
}

std::optional<std::string> clipboard_now(HWND owner) {
  auto text = lucidra::platform::read_clipboard_text(owner);
  return text ? *text : std::optional<std::string>("unreadable: " + text.error());
}

void run_case(const Case& c, lucidra::platform::SelectionRead& selection,
              lucidra::platform::PasteBack& paste_back, HWND panel) {
  std::printf("-- %s\n", c.name);
  if (c.clipboard_before) {
    (void)lucidra::platform::write_clipboard_text(panel, *c.clipboard_before);
  } else if (OpenClipboard(panel)) {
    EmptyClipboard();
    CloseClipboard();
  }
  if (c.own_format) add_own_format(panel);
  const bool terminal = std::string(c.target) == "terminal";
  auto target = start_target(terminal ? kTerminalClass : kTargetClass,
                             L" " + lucidra::platform::to_wide(c.target));
  check(target.has_value(), "the target window comes to the foreground");
  if (!target) return;
  HWND edit = GetWindow(target->window, GW_CHILD);

  keys_seen.clear();
  modifier_down_with_copy = false;
  if (c.keys_held) send_keys({VK_CONTROL, VK_SHIFT}, true);
  std::optional<std::expected<std::optional<std::string>, std::string>> outcome;
  selection.read([&](auto result) { outcome = std::move(result); });
  if (c.keys_held) {
    pump_until([] { return false; }, 200);
    check(keys_seen.empty(), "no key goes out while the user holds the modifiers",
          joined(keys_seen));
    send_keys({VK_SHIFT, VK_CONTROL}, false);
  }
  pump_until([&] { return outcome.has_value(); }, 5000);
  check(outcome.has_value(), "the read ends");
  if (!outcome) return stop_target(*target);
  check(outcome->has_value(), "the read succeeds", *outcome ? "" : outcome->error());
  if (*outcome)
    check(**outcome == c.selection, "the text read", (**outcome).value_or("nothing"));
  check(clipboard_now(panel) == c.clipboard_before, "the user's clipboard afterwards",
        clipboard_now(panel).value_or("nothing"));
  if (c.own_format)
    check(own_format_now(panel) == kOwnBytes, "the program's own format is back too");
  check(joined(keys_seen) == (c.keys_sent ? kCtrlC : ""), "the keys that went out",
        joined(keys_seen));
  check(!modifier_down_with_copy, "no user modifier was down with the copy keys");

  // Replace after the fill: the panel comes and goes, the selection is still in the edit.
  if (c.selection && edit && !terminal) {
    paste_back.remember_target();
    ShowWindow(panel, SW_SHOW);
    SetForegroundWindow(panel);
    pump_until([&] { return GetForegroundWindow() == panel; });
    ShowWindow(panel, SW_HIDE);
    std::optional<std::expected<void, std::string>> pasted;
    paste_back.paste(kRewrite, std::chrono::milliseconds(3000),
                     [&](std::expected<void, std::string> result) { pasted = std::move(result); });
    pump_until([&] { return pasted.has_value(); }, 15000);
    check(pasted && pasted->has_value(), "Replace succeeds",
          !pasted ? "no end" : (*pasted ? "" : pasted->error()));
    check(window_text(edit) == std::string("the ") + kRewrite + " selected",
          "the rewrite stands in place of exactly the selected words", window_text(edit));
  }
  stop_target(*target);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "target")
    return run_target(argc >= 3 ? argv[2] : "");
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  HWND panel = make_window(L"PanelStandIn", DefWindowProcW, WS_OVERLAPPEDWINDOW);
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, key_watch, GetModuleHandleW(nullptr), 0);
  check(panel && hook, "the panel and the key watch start");

  // The program's own shortcut set to the copy keys: the worst case for keys it sends itself.
  int shortcut_presses = 0;
  auto grabber = lucidra::platform::make_shortcut_grabber(
      [&](int, bool pressed, const lucidra::platform::Activation&) {
        shortcut_presses += pressed;
      });
  std::expected<std::string, std::string> grabbed = std::unexpected(std::string("no answer"));
  if (grabber)
    (*grabber)->grab(1, *lucidra::base::parse_shortcut("Ctrl+C"), "",
                     [&](auto trigger) { grabbed = std::move(trigger); });
  check(grabbed.has_value(), "the shortcut Ctrl+C is held", grabbed ? "" : grabbed.error());

  auto selection = lucidra::platform::make_selection_read();
  auto paste_back = lucidra::platform::make_paste_back();
  check(selection.has_value(), "the selection read starts",
        selection ? "" : selection.error());
  check(paste_back.has_value(), "paste back starts", paste_back ? "" : paste_back.error());
  if (!selection || !paste_back || !grabber) return finish();
  for (const Case& c : kCases) run_case(c, **selection, **paste_back, panel);

  check(shortcut_presses == 0, "the shortcut did not react to the copy keys",
        std::to_string(shortcut_presses) + " presses");
  UnhookWindowsHookEx(hook);
  return finish();
}
