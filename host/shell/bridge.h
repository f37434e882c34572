// The page ⇄ host bridge, as the shell sees it: routing a page's message {cmd, args} to the
// command table, and delivering {event, payload} or {channel, payload} to a page through
// window.__lucidra.receive(message).
#pragma once

#include <nlohmann/json.hpp>

#include "shell/command_table.h"

namespace lucidra::shell {

class Window;

// Checks the sender, the message's form and, for facility operations, the permission set,
// then runs the command; `reply` gets the result or the error text. A message that
// read_bridge_message marked with unreadable arguments gets the invalid-arguments error of the
// first of them instead.
void route_message(const CommandTable& commands, Window& window, const nlohmann::json& message,
                   const Reply& reply);

void deliver(Window& window, const nlohmann::json& message);

}  // namespace lucidra::shell
