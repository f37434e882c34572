// The page ⇄ host bridge, as the shell sees it: routing a page's message {cmd, args} to the
// command table, and delivering {event, payload} or {channel, payload} to a page through
// window.__lucidra.receive(message).
#pragma once

#include <functional>
#include <string_view>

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

// Where a transport hands each message it read: the shell's router, with the calling window.
using MessageRoute = std::function<void(const nlohmann::json& message, Reply reply)>;

// A page's message text as a transport took it: read by read_bridge_message and handed to
// `route`; a text over a limit is answered with the limit's error at once, never parsed.
void take_message_text(std::string_view text, const MessageRoute& route, Reply reply);

void deliver(Window& window, const nlohmann::json& message);

}  // namespace lucidra::shell
