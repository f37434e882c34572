// A global shortcut: modifiers and one key, read from its accelerator text, e.g. "Ctrl+Shift+A":
// names joined by "+", matched without regard to letter case.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace lucidra::base {

enum Modifier : unsigned {
  kModifierCtrl = 1u << 0,
  kModifierAlt = 1u << 1,
  kModifierShift = 1u << 2,
  kModifierSuper = 1u << 3,
};

struct Shortcut {
  unsigned modifiers = 0;  // Modifier bits
  std::string key;         // X11 keysym name, e.g. "a", "F5", "space", "Return"

  bool operator==(const Shortcut&) const = default;
};

// Errors name the problem and quote the text: empty text, an empty or unknown name, a modifier
// given twice, no key, more than one key, or a modifier after the key.
std::expected<Shortcut, std::string> parse_shortcut(std::string_view text);

// The canonical text for events: modifiers in the order Ctrl, Alt, Shift, Super, then the key
// as written in the notation ("Ctrl+Shift+A", "Alt+F5", "Super+Space").
std::string canonical_text(const Shortcut& shortcut);

}  // namespace lucidra::base
