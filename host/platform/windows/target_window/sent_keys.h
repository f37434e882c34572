// Keys that the program types into other windows (the paste and the copy keys). The system gives
// a key combination that equals a registered hotkey to that hotkey and swallows it, so the
// program's own shortcuts step aside while it sends one: they neither react nor eat the keys.
#pragma once

#include <windows.h>

#include <expected>
#include <string>

#include "platform/windows/hotkey_map.h"

namespace lucidra::platform {

// What holds hotkeys (the shortcut grabber) and lets go of them on request.
class HotkeyHolder {
 public:
  virtual ~HotkeyHolder() = default;
  // Unregisters every hotkey equal to `chord` (MOD_NOREPEAT aside) until take_back().
  virtual void step_aside(const Hotkey& chord) = 0;
  // Registers again what step_aside() let go of; fails when another program took it meanwhile.
  virtual std::expected<void, std::string> take_back() = 0;
};

// The holders of the calling thread's process, in the order added; the main thread only.
void add_hotkey_holder(HotkeyHolder* holder);
void remove_hotkey_holder(HotkeyHolder* holder);

// Whether the user still holds a modifier key, which would join the keys sent now.
bool modifier_held();

// Marks the program's own input events, for whoever watches key input.
inline constexpr ULONG_PTR kSentKeysTag = 0x4C756369;  // "Luci"

// Sends `chord` as virtual-key input: the modifiers down, the key down and up, the modifiers
// up. The program's hotkeys equal to it stay aside until end(), which must come after the
// system has taken the keys (a reader of them has reacted, or a time limit passed).
class SentChord {
 public:
  static std::expected<SentChord, std::string> send(const Hotkey& chord);
  SentChord(SentChord&& other) noexcept : active_(other.active_) { other.active_ = false; }
  SentChord& operator=(SentChord&&) = delete;
  ~SentChord() { (void)end(); }

  std::expected<void, std::string> end();

 private:
  SentChord() = default;
  bool active_ = false;
};

}  // namespace lucidra::platform
