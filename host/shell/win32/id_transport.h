// The bridge over WebView2's web messages, which carry no reply: the page numbers each call,
// { id, cmd, args }, and the host answers { id, ok } or { id, error } with the same id.
// Pure, so both directions are tested without Windows.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/command_table.h"

namespace lucidra::shell::win32 {

struct IdCall {
  nlohmann::json id;        // a number or a string, returned as it came
  nlohmann::json message;   // { cmd, args } for the shell's router, without the id
};

// Fails when the text is not a JSON object with a number or string "id": such a call cannot
// be answered. The message is read as the other transport's is, so an argument holding a cut
// character is named to the router rather than refusing the call.
std::expected<IdCall, std::string> decode_call(std::string_view json_text);

std::string encode_reply(const nlohmann::json& id, const CommandResult& result);

}  // namespace lucidra::shell::win32
