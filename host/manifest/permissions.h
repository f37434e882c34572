// The UI permission set: which window may call which facility operation of the bridge. It is
// compiled in and never changes while the program runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lucidra::manifest {

// True when a grant of `operation` fits the calling page: its context (only pages of the UI
// origin, `local_origin`, hold grants) and a window pattern matching `window_label` or a
// web-view pattern matching `webview_label`. Unknown operations are refused.
bool permitted(std::string_view operation, std::string_view window_label,
               std::string_view webview_label, bool local_origin);

// The same for an event operation naming `event`: a grant limited to some events covers only
// those. With no event given, any grant of the operation will do (the router's first check;
// the event operations then ask again with their event).
bool permitted_event(std::string_view operation, std::optional<std::string_view> event,
                     std::string_view window_label, std::string_view webview_label,
                     bool local_origin);

// The window and web-view patterns: "*" stands for any run of characters, "?" for one; the
// pattern must cover the whole label.
bool label_matches(std::string_view pattern, std::string_view label);

// The error a refused call answers with.
std::string refusal_text(std::string_view operation);

}  // namespace lucidra::manifest
