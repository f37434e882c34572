/*
 * Turns accelerator text into modifier bits plus an X11 keysym name, and turns that pair back into
 * one canonical spelling. Parsing cuts the text at each "+", trims and lowercases the piece, then
 * looks it up as a modifier first and as a key second. The constant tables hold the aliases: "esc"
 * and "escape" share a keysym, so they parse to equal shortcuts and print alike.
 */
#include "base/shortcut.h"

#include <algorithm>
#include <array>
#include <optional>

namespace lucidra::base {
namespace {

struct ModifierName {
  std::string_view name;
  Modifier bit;
};

// "ctrl" and "control" carry the same bit, so "Ctrl+Control+A" is refused as a duplicate modifier.
constexpr std::array<ModifierName, 5> kModifiers{{
    {"ctrl", kModifierCtrl},
    {"control", kModifierCtrl},
    {"alt", kModifierAlt},
    {"shift", kModifierShift},
    {"super", kModifierSuper},
}};

// Canonical text of the modifiers, in the order canonical_text writes them.
constexpr std::array<ModifierName, 4> kModifierTexts{{
    {"Ctrl", kModifierCtrl},
    {"Alt", kModifierAlt},
    {"Shift", kModifierShift},
    {"Super", kModifierSuper},
}};

struct KeyName {
  std::string_view name;    // lower case, as matched
  std::string_view keysym;  // X11 keysym name
  std::string_view text;    // canonical notation
};

// Names must be lower case, because lookups compare them with lowered text. Rows that share a
// keysym must also share the canonical text, because key_text takes the first row that matches.
constexpr KeyName kNamedKeys[] = {
    {"space", "space", "Space"},
    {"enter", "Return", "Enter"},
    {"return", "Return", "Enter"},
    {"tab", "Tab", "Tab"},
    {"escape", "Escape", "Escape"},
    {"esc", "Escape", "Escape"},
    {"backspace", "BackSpace", "Backspace"},
    {"insert", "Insert", "Insert"},
    {"delete", "Delete", "Delete"},
    {"del", "Delete", "Delete"},
    {"home", "Home", "Home"},
    {"end", "End", "End"},
    {"pageup", "Page_Up", "PageUp"},
    {"pagedown", "Page_Down", "PageDown"},
    {"up", "Up", "Up"},
    {"down", "Down", "Down"},
    {"left", "Left", "Left"},
    {"right", "Right", "Right"},
    {"arrowup", "Up", "Up"},
    {"arrowdown", "Down", "Down"},
    {"arrowleft", "Left", "Left"},
    {"arrowright", "Right", "Right"},
    {"printscreen", "Print", "PrintScreen"},
    {"pause", "Pause", "Pause"},
    {"plus", "plus", "Plus"},
    {"minus", "minus", "-"},
    {"-", "minus", "-"},
    {"equal", "equal", "="},
    {"=", "equal", "="},
    {"comma", "comma", ","},
    {",", "comma", ","},
    {"period", "period", "."},
    {".", "period", "."},
    {"slash", "slash", "/"},
    {"/", "slash", "/"},
    {"semicolon", "semicolon", ";"},
    {";", "semicolon", ";"},
    {"'", "apostrophe", "'"},
    {"[", "bracketleft", "["},
    {"]", "bracketright", "]"},
    {"backslash", "backslash", "\\"},
    {"\\", "backslash", "\\"},
    {"`", "grave", "`"},
    {"backquote", "grave", "`"},
};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    // Only ASCII letters change, whatever the locale; the bytes of other characters pass through
    // as they are.
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::optional<Modifier> modifier_named(std::string_view lowered) {
  for (const auto& m : kModifiers)
    if (m.name == lowered) return m.bit;
  return std::nullopt;
}

// Function keys F1 to F24; their keysym names are the same text.
std::optional<int> function_key_number(std::string_view lowered) {
  // At most three characters means at most two digits, so the sum below cannot overflow.
  if (lowered.size() < 2 || lowered.size() > 3 || lowered[0] != 'f') return std::nullopt;
  int n = 0;
  for (char c : lowered.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  // A leading zero is refused, so "f05" is not another spelling of F5. "f24" gives 2 * 10 + 4 = 24
  // and passes, "f25" does not.
  if (lowered[1] == '0' || n < 1 || n > 24) return std::nullopt;
  return n;
}

std::optional<Shortcut> key_named(std::string_view lowered) {
  // A lower-case letter or a digit is its own keysym name, so it needs no table row.
  if (lowered.size() == 1 &&
      ((lowered[0] >= 'a' && lowered[0] <= 'z') || (lowered[0] >= '0' && lowered[0] <= '9')))
    return Shortcut{0, std::string(lowered)};
  if (auto n = function_key_number(lowered)) return Shortcut{0, "F" + std::to_string(*n)};
  for (const auto& k : kNamedKeys)
    if (k.name == lowered) return Shortcut{0, std::string(k.keysym)};
  return std::nullopt;
}

// The way back from keysym to notation: "a" becomes "A", and "Return" becomes "Enter" through the
// table.
std::string key_text(std::string_view keysym) {
  if (keysym.size() == 1 && keysym[0] >= 'a' && keysym[0] <= 'z')
    return std::string(1, static_cast<char>(keysym[0] - 'a' + 'A'));
  for (const auto& k : kNamedKeys)
    if (k.keysym == keysym) return std::string(k.text);
  return std::string(keysym);  // digits and function keys read the same
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

std::expected<Shortcut, std::string> parse_shortcut(std::string_view text) {
  if (trim(text).empty()) return std::unexpected(std::string("empty accelerator"));

  Shortcut result;
  bool have_key = false;
  std::string_view rest = text;
  for (;;) {
    auto plus = rest.find('+');
    // Without a further "+", the position is npos and substr takes all that remains.
    auto part = trim(rest.substr(0, plus));
    // "Ctrl+" and "Ctrl++" both end up here with an empty piece, so the plus key has to be written
    // as "Plus".
    if (part.empty()) return std::unexpected("empty name in accelerator " + quoted(text));
    auto lowered = lower(part);

    if (auto bit = modifier_named(lowered)) {
      // Modifiers must come first: "A+Ctrl" fails here, while "Ctrl+A" passes.
      if (have_key)
        return std::unexpected("modifier " + quoted(part) + " after the key in accelerator " +
                               quoted(text));
      if (result.modifiers & *bit)
        return std::unexpected("duplicate modifier " + quoted(part) + " in accelerator " +
                               quoted(text));
      result.modifiers |= *bit;
    } else if (auto key = key_named(lowered)) {
      if (have_key) return std::unexpected("more than one key in accelerator " + quoted(text));
      result.key = std::move(key->key);
      have_key = true;
    } else {
      return std::unexpected("unknown key " + quoted(part) + " in accelerator " + quoted(text));
    }

    if (plus == std::string_view::npos) break;
    rest.remove_prefix(plus + 1);
  }
  if (!have_key) return std::unexpected("missing key in accelerator " + quoted(text));
  return result;
}

// Walking the table rather than the input fixes the order: "shift+control+esc" parses to bits 4 |
// 1 = 5 with key "Escape" and prints as "Ctrl+Shift+Escape".
std::string canonical_text(const Shortcut& shortcut) {
  std::string text;
  for (const auto& m : kModifierTexts)
    if (shortcut.modifiers & m.bit) text += std::string(m.name) + "+";
  return text + key_text(shortcut.key);
}

}  // namespace lucidra::base
