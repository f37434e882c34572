// The bridge over WebView2's web messages, which carry no reply: the page numbers each call,
// { id, cmd, args }, and the host answers { id, ok } or { id, error } with the same id.
// Pure, so both directions are tested without Windows.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/bridge.h"
#include "shell/command_table.h"

namespace lucidra::shell::win32 {

struct IdCall {
  nlohmann::json id;  // a number or a string, returned as it came
  // { cmd, args } for the shell's router, without the id; or, for a text over the bridge's
  // limits, the refusal to answer with, the rest of the text unread.
  std::expected<nlohmann::json, std::string> message;
};

// Fails when the text is not a JSON object with a number or string "id": such a call cannot
// be answered. The message is read as the other transport's is, so an argument holding a cut
// character is named to the router rather than refusing the call. A text over a limit, or one
// that does not parse, is still answered when it starts with its id, as the page's transport
// writes it ({"id":7,...}): with the limit's error, or with the router's for no message.
std::expected<IdCall, std::string> decode_call(std::string_view json_text);

std::string encode_reply(const nlohmann::json& id, const CommandResult& result);

// One web message from the page: decoded, routed (a refusal answered at once) and each answer
// handed to `send` as its JSON text. False when the call cannot be answered and was dropped.
bool take_call(std::string_view json_text, const MessageRoute& route,
               std::function<void(std::string answer)> send);

}  // namespace lucidra::shell::win32
