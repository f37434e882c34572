/*
 * Derives the portal's names from a shortcut or bus name by plain text rules, without talking to
 * the bus. The results must be the same on each call, because ids and paths are later compared
 * with what the portal sends.
 */
#include "platform/linux/portal_names.h"

#include <cctype>

namespace lucidra::platform {
namespace {

struct ModifierText {
  base::Modifier bit;
  std::string_view trigger;  // the XDG shortcuts notation
  std::string_view id;
};

// The order here is the order in triggers and ids; changing it or an id text would give existing
// shortcuts new ids.
constexpr ModifierText kModifiers[] = {
    {base::kModifierCtrl, "CTRL", "ctrl"},
    {base::kModifierAlt, "ALT", "alt"},
    {base::kModifierShift, "SHIFT", "shift"},
    {base::kModifierSuper, "LOGO", "super"},
};

}  // namespace

std::string portal_trigger(const base::Shortcut& shortcut) {
  std::string text;
  for (const auto& m : kModifiers)
    if (shortcut.modifiers & m.bit) text += std::string(m.trigger) + "+";
  return text + shortcut.key;
}

std::string portal_shortcut_id(const base::Shortcut& shortcut) {
  std::string id;
  for (const auto& m : kModifiers)
    if (shortcut.modifiers & m.bit) id += std::string(m.id) + "-";
  for (char c : shortcut.key)
    id += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  return id;
}

std::string portal_object_path(std::string_view kind, std::string_view unique_name,
                               std::string_view token) {
  // For example, ":1.42" becomes "1_42".
  std::string sender(unique_name.starts_with(':') ? unique_name.substr(1) : unique_name);
  for (char& c : sender)
    if (c == '.') c = '_';
  return "/org/freedesktop/portal/desktop/" + std::string(kind) + "/" + sender + "/" +
         std::string(token);
}

}  // namespace lucidra::platform
