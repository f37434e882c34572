// The bridge's transport in WebKitGTK: the top frame's page posts {cmd, args} to the script
// message handler "lucidra" and its promise settles with the reply's value or error text.
// Subframes cannot post at all (see bridge_scripts.h).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "shell/bridge.h"

namespace lucidra::shell::gtk {

using MessageHandler = MessageRoute;

// Installs the transport's page scripts and starts taking the messages of the view's pages:
// each is the JSON text of the page's message, taken by take_message_text, so a text over the
// bridge's limits is refused before it is read; a message that is no JSON arrives as a
// discarded value, for the router to refuse. Returns the signal handler's id on the view's
// content manager; disconnecting it stops the messages.
gulong receive_script_messages(WebKitWebView* view, MessageHandler handler);

}  // namespace lucidra::shell::gtk
