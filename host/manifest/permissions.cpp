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
  // For the event operations, the event names the grant covers; empty: every event.
  std::span<const std::string_view> events = {};
};

struct Entry {
  std::string_view operation;
  std::span<const Grant> grants;
};

constexpr std::array<std::string_view, 1> kMainWindow{"main"};
constexpr std::array<std::string_view, 1> kSettingsWindow{"settings"};
constexpr std::span<const std::string_view> kNoWebviews{};

// The shortcut choice on the settings screen asks the panel's page to register a new shortcut
// (an event to `main`) and hears its answer (an event back); those are the only events the
// settings window may send or hear, so its page never receives a sign-in link.
constexpr std::array<std::string_view, 1> kShortcutRequest{"shortcut-change"};
constexpr std::array<std::string_view, 1> kShortcutAnswer{"shortcut-changed"};

constexpr std::array<Grant, 1> kMainOnly{{{kMainWindow, kNoWebviews}}};
constexpr std::array<Grant, 2> kMainAndSettings{
    {{kMainWindow, kNoWebviews}, {kSettingsWindow, kNoWebviews}}};
constexpr std::array<Grant, 2> kMainAndSettingsHearing{
    {{kMainWindow, kNoWebviews}, {kSettingsWindow, kNoWebviews, kShortcutAnswer}}};
constexpr std::array<Grant, 2> kMainAndSettingsAsking{
    {{kMainWindow, kNoWebviews}, {kSettingsWindow, kNoWebviews, kShortcutRequest}}};
constexpr std::array<Grant, 1> kSettingsOnly{{{kSettingsWindow, kNoWebviews}}};

// The panel `main` holds every operation here. The settings window holds hiding and closing
// itself ("Keep in System Tray", Close), and beyond that only what its features need:
// - event.listen and event.unlisten, for the event "shortcut-changed" alone, and
//   event.emit_to, for the event "shortcut-change" alone: the shortcut choice;
// - autostart.is_enabled and autostart.set, which it alone holds: the autostart choice.
// paste_back.replace (the panel's paste back), selection.read_text (the panel's fill from the
// selected text), page.set_busy (the panel's page saying it has work under way, so that it is not
// let go while hidden) and the autostart operations are the program's own additions to the
// facilities' operations.
constexpr std::array<Entry, 28> kTable{{
    {"window.show", kMainOnly},
    {"window.hide", kMainAndSettings},
    {"window.set_focus", kMainOnly},
    {"window.close", kMainAndSettings},
    {"window.is_visible", kMainOnly},
    {"window.start_dragging", kMainOnly},
    {"window.toggle_maximize", kMainOnly},
    {"event.listen", kMainAndSettingsHearing},
    {"event.unlisten", kMainAndSettingsHearing},
    {"event.emit", kMainOnly},
    {"event.emit_to", kMainAndSettingsAsking},
    {"clipboard.read_text", kMainOnly},
    {"clipboard.write_text", kMainOnly},
    {"paste_back.replace", kMainOnly},
    {"selection.read_text", kMainOnly},
    {"page.set_busy", kMainOnly},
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
  return permitted_event(operation, /*event=*/{}, window_label, webview_label, local_origin);
}

bool permitted_event(std::string_view operation, std::optional<std::string_view> event,
                     std::string_view window_label, std::string_view webview_label,
                     bool local_origin) {
  auto entry = std::find_if(kTable.begin(), kTable.end(),
                            [&](const Entry& e) { return e.operation == operation; });
  if (entry == kTable.end() || !local_origin) return false;
  return std::any_of(entry->grants.begin(), entry->grants.end(), [&](const Grant& grant) {
    const bool covers_event = !event || grant.events.empty() ||
                              std::find(grant.events.begin(), grant.events.end(), *event) !=
                                  grant.events.end();
    return covers_event &&
           (any_match(grant.windows, window_label) || any_match(grant.webviews, webview_label));
  });
}

std::string refusal_text(std::string_view operation) {
  return "Command " + std::string(operation) + " not allowed by ACL";
}

}  // namespace lucidra::manifest
