#include "manifest/permissions.h"

#include <algorithm>
#include <array>
#include <span>

namespace lucidra::manifest {
namespace {

// Every grant here has the local context: it covers pages of the UI origin only.
struct Grant {
  std::span<const std::string_view> windows;   // glob patterns
  std::span<const std::string_view> webviews;  // glob patterns
};

struct Entry {
  std::string_view operation;
  std::span<const Grant> grants;
};

constexpr std::array<std::string_view, 1> kMainWindow{"main"};
constexpr std::array<std::string_view, 1> kSettingsWindow{"settings"};
constexpr std::span<const std::string_view> kNoWebviews{};

constexpr std::array<Grant, 1> kMainOnly{{{kMainWindow, kNoWebviews}}};
// The settings window may hide and close itself, and it alone offers the autostart choice; it
// asks the panel's page for a new shortcut and hears the answer through events.
constexpr std::array<Grant, 2> kMainAndSettings{
    {{kMainWindow, kNoWebviews}, {kSettingsWindow, kNoWebviews}}};
constexpr std::array<Grant, 1> kSettingsOnly{{{kSettingsWindow, kNoWebviews}}};

constexpr std::array<Entry, 27> kTable{{
    {"window.show", kMainOnly},
    {"window.hide", kMainAndSettings},
    {"window.set_focus", kMainOnly},
    {"window.close", kMainAndSettings},
    {"window.is_visible", kMainOnly},
    {"window.start_dragging", kMainOnly},
    {"window.toggle_maximize", kMainOnly},
    {"event.listen", kMainAndSettings},
    {"event.unlisten", kMainAndSettings},
    {"event.emit", kMainOnly},
    {"event.emit_to", kMainAndSettings},
    {"clipboard.read_text", kMainOnly},
    {"clipboard.write_text", kMainOnly},
    {"paste_back.replace", kMainOnly},
    {"selection.read_text", kMainOnly},
    {"shortcut.register", kMainOnly},
    {"shortcut.unregister", kMainOnly},
    {"opener.open_url", kMainOnly},
    {"updater.check", kMainOnly},
    {"updater.download_and_install", kMainOnly},
    {"process.restart", kMainOnly},
    {"deep_link.get_current", kMainOnly},
    {"app.name", kMainOnly},
    {"app.version", kMainOnly},
    {"app.identifier", kMainOnly},
    {"autostart.is_enabled", kSettingsOnly},
    {"autostart.set", kSettingsOnly},
}};

bool any_match(std::span<const std::string_view> patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](std::string_view pattern) { return label_matches(pattern, label); });
}

}  // namespace

// Labels are ASCII, so matching bytes will do.
bool label_matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool permitted(std::string_view operation, std::string_view window_label,
               std::string_view webview_label, bool local_origin) {
  auto entry = std::find_if(kTable.begin(), kTable.end(),
                            [&](const Entry& e) { return e.operation == operation; });
  if (entry == kTable.end() || !local_origin) return false;
  return std::any_of(entry->grants.begin(), entry->grants.end(), [&](const Grant& grant) {
    return any_match(grant.windows, window_label) || any_match(grant.webviews, webview_label);
  });
}

std::string refusal_text(std::string_view operation) {
  return "Command " + std::string(operation) + " not allowed by ACL";
}

}  // namespace lucidra::manifest
