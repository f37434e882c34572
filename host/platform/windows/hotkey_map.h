// A global shortcut as RegisterHotKey takes it: MOD_* bits and a virtual-key code. Pure, so
// the mapping is tested without Windows; the values are the system's own.
#pragma once

#include <expected>
#include <string>

#include "base/shortcut.h"

namespace lucidra::platform {

inline constexpr unsigned kModAlt = 0x0001;
inline constexpr unsigned kModControl = 0x0002;
inline constexpr unsigned kModShift = 0x0004;
inline constexpr unsigned kModWin = 0x0008;
inline constexpr unsigned kModNoRepeat = 0x4000;

struct Hotkey {
  unsigned modifiers = 0;  // MOD_* bits, MOD_NOREPEAT always set: one call per press
  unsigned virtual_key = 0;

  bool operator==(const Hotkey&) const = default;
};

// Fails for a key that has no virtual-key code of its own on every keyboard layout.
std::expected<Hotkey, std::string> hotkey_for(const base::Shortcut& shortcut);

}  // namespace lucidra::platform
