/*
 * Types a key chord into the system's input while this program's registered hotkey holders stand
 * aside. send() tells each holder to step aside, then inserts all presses and releases at once;
 * end() asks the holders to take their hotkeys back. The holder list is shared by the whole
 * process.
 */
#include "platform/windows/target_window/sent_keys.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/windows/os_text.h"

namespace lucidra::platform {
namespace {

// The pointers are not owned, so a holder must be removed before it is destroyed.
std::vector<HotkeyHolder*>& holders() {
  static std::vector<HotkeyHolder*> list;
  return list;
}

// The tag in dwExtraInfo travels with the event, so sent keys can be told from typed ones.
INPUT key_input(unsigned virtual_key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(virtual_key);
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  input.ki.dwExtraInfo = kSentKeysTag;
  return input;
}

std::vector<unsigned> modifier_keys(unsigned modifiers) {
  std::vector<unsigned> keys;
  if (modifiers & kModControl) keys.push_back(VK_CONTROL);
  if (modifiers & kModAlt) keys.push_back(VK_MENU);
  if (modifiers & kModShift) keys.push_back(VK_SHIFT);
  if (modifiers & kModWin) keys.push_back(VK_LWIN);
  return keys;
}

}  // namespace

// The high bit means the key is down now. A Shift still held would turn a sent Ctrl+V into
// Ctrl+Shift+V.
bool modifier_held() {
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN})
    if (GetAsyncKeyState(key) & 0x8000) return true;
  return false;
}

void add_hotkey_holder(HotkeyHolder* holder) { holders().push_back(holder); }

void remove_hotkey_holder(HotkeyHolder* holder) { std::erase(holders(), holder); }

std::expected<SentChord, std::string> SentChord::send(const Hotkey& chord) {
  SentChord sent;
  for (auto* holder : holders()) holder->step_aside(chord);
  sent.active_ = true;
  const auto modifiers = modifier_keys(chord.modifiers);
  // Presses first, then releases in mirrored order: Ctrl+V gives Ctrl down, V down, V up, Ctrl up.
  std::vector<INPUT> inputs;
  for (unsigned key : modifiers) inputs.push_back(key_input(key, true));
  inputs.push_back(key_input(chord.virtual_key, true));
  inputs.push_back(key_input(chord.virtual_key, false));
  for (auto key = modifiers.rbegin(); key != modifiers.rend(); ++key)
    inputs.push_back(key_input(*key, false));
  const UINT inserted = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  if (inserted != inputs.size()) {
    // Read before the second SendInput, which could overwrite the error.
    const std::string why = os_error_text(GetLastError());
    // What went in must not leave a key held down.
    std::vector<INPUT> releases;
    // The second half holds exactly the releases: of the four events for Ctrl+V, those at index 2
    // and 3.
    for (std::size_t i = inputs.size() / 2; i < inputs.size(); ++i) releases.push_back(inputs[i]);
    if (inserted > 0)
      SendInput(static_cast<UINT>(releases.size()), releases.data(), sizeof(INPUT));
    return std::unexpected("the system blocked the keys: " + why);
  }
  return sent;
}

// A repeated call does nothing and succeeds. Each holder is asked even after one fails, and the
// last failure is the one reported.
std::expected<void, std::string> SentChord::end() {
  if (!active_) return {};
  active_ = false;
  std::string failed;
  for (auto* holder : holders())
    if (auto back = holder->take_back(); !back) failed = back.error();
  if (!failed.empty()) return std::unexpected(failed);
  return {};
}

}  // namespace lucidra::platform
