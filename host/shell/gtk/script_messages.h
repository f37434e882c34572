// The bridge's transport in WebKitGTK: the top frame's page posts {cmd, args} to the script
// message handler "lucidra" and its promise settles with the reply's value or error text.
// Subframes cannot post at all (see bridge_scripts.h).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "shell/command_table.h"

namespace lucidra::shell::gtk {

using MessageHandler = std::function<void(const nlohmann::json& message, Reply reply)>;

// Installs the transport's page scripts and starts taking the messages of the view's pages,
// read by read_bridge_message; a message that is no JSON arrives as a discarded value, for the
// router to refuse. Returns the signal handler's id on the view's content manager;
// disconnecting it stops the messages.
gulong receive_script_messages(WebKitWebView* view, MessageHandler handler);

}  // namespace lucidra::shell::gtk
