/*
 * Turns a shortcut's key name and modifier bits into the numbers RegisterHotKey takes. hotkey_for
 * first gets the key code from virtual_key, passing on its error, and then adds the modifier bits.
 * Letters, digits and function keys are computed; other names are looked up in a table by exact,
 * case-sensitive match.
 */
#include "platform/windows/hotkey_map.h"

#include <array>
#include <string_view>

namespace lucidra::platform {
namespace {

struct NamedKey {
  std::string_view keysym;
  unsigned virtual_key;
};

// Punctuation uses the VK_OEM_* codes of the US layout, where the keysym names them.
constexpr std::array<NamedKey, 29> kNamedKeys{{
    {"space", 0x20},        {"Return", 0x0D},      {"Tab", 0x09},         {"Escape", 0x1B},
    {"BackSpace", 0x08},    {"Insert", 0x2D},      {"Delete", 0x2E},      {"Home", 0x24},
    {"End", 0x23},          {"Page_Up", 0x21},     {"Page_Down", 0x22},   {"Up", 0x26},
    {"Down", 0x28},         {"Left", 0x25},        {"Right", 0x27},       {"Print", 0x2C},
    {"Pause", 0x13},        {"plus", 0xBB},        {"minus", 0xBD},       {"equal", 0xBB},
    {"comma", 0xBC},        {"period", 0xBE},      {"slash", 0xBF},       {"semicolon", 0xBA},
    {"apostrophe", 0xDE},   {"bracketleft", 0xDB}, {"bracketright", 0xDD}, {"backslash", 0xDC},
    {"grave", 0xC0},
}};

std::expected<unsigned, std::string> virtual_key(const std::string& key) {
  // Letter codes equal the capital's ASCII code: "c" gives 0x41 + 2 = 0x43. A capital "C" is not
  // accepted.
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return 'A' + (key[0] - 'a');
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return static_cast<unsigned>(key[0]);
  // A bare "F" is too short, and a leading zero as in "F05" is refused, so each function key has
  // one spelling.
  if (key.size() >= 2 && key[0] == 'F' && key[1] != '0') {
    unsigned n = 0;
    bool digits = true;
    for (char c : std::string_view(key).substr(1)) {
      digits = digits && c >= '0' && c <= '9';
      // After a character that is no digit n is meaningless, but digits then stays false and n
      // goes unused.
      n = n * 10 + static_cast<unsigned>(c - '0');
    }
    // "F12" gives 0x70 + 11 = 0x7B. "F25" is out of range, is not in the table either, and ends in
    // the error.
    if (digits && n >= 1 && n <= 24) return 0x70 + (n - 1);  // VK_F1 … VK_F24
  }
  for (const auto& named : kNamedKeys)
    if (named.keysym == key) return named.virtual_key;
  return std::unexpected("no Windows key code for \"" + key + "\"");
}

}  // namespace

std::expected<Hotkey, std::string> hotkey_for(const base::Shortcut& shortcut) {
  auto key = virtual_key(shortcut.key);
  if (!key) return std::unexpected(key.error());
  // Ctrl+Shift, for example, ends as 0x4000 | 0x0002 | 0x0004 = 0x4006.
  Hotkey hotkey{kModNoRepeat, *key};
  if (shortcut.modifiers & base::kModifierCtrl) hotkey.modifiers |= kModControl;
  if (shortcut.modifiers & base::kModifierAlt) hotkey.modifiers |= kModAlt;
  if (shortcut.modifiers & base::kModifierShift) hotkey.modifiers |= kModShift;
  if (shortcut.modifiers & base::kModifierSuper) hotkey.modifiers |= kModWin;
  return hotkey;
}

}  // namespace lucidra::platform
