// The page side of the WebKitGTK transport. The bridge's message handler lives in a script
// world of its own, which only the top frame's relay script uses, so a subframe (an about:blank
// iframe included) has no way to post to it: its window has no `webkit` object at all. The top
// frame's page gets `window.webkit.messageHandlers.lucidra.postMessage` from the entry script,
// which forwards each call to the relay over a private message channel.
//
// A call crosses to the host as its JSON text, written in the page's process by the caller's own
// postMessage: the host reads a text of bounded size instead of building whatever values the
// page made, and a page that sends a huge value pays for writing it itself.
#pragma once

#include <string>

namespace lucidra::shell::gtk {

inline constexpr const char* bridge_world = "lucidra-bridge";

// Runs in the page's own world of the top frame, at document start.
const std::string& bridge_entry_script();
// Runs in the bridge world of the top frame, at document start.
const std::string& bridge_relay_script();

}  // namespace lucidra::shell::gtk
