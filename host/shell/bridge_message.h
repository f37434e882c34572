// Reading a page's message {cmd, args} from the JSON text that the web view hands over.
//
// The web view writes a string holding an unpaired UTF-16 surrogate (text cut inside a
// character) as an escape such as "\ud83d", which no UTF-8 JSON reader takes. Rather than
// refusing the whole message, the reader names the arguments that hold one, so that the page
// hears which argument of its command was at fault and no such text ever reaches a command.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace lucidra::shell {

// The member of a read message that lists, by argument name, the arguments that could not be
// read ({"config": "<problem>"}). Only the reader sets it: a page's own member of that name is
// dropped.
inline constexpr const char* kUnreadableArgs = "unreadable_args";

// The message as {cmd, args} (the members the page gave, nothing else), plus kUnreadableArgs
// when an argument held an unpaired surrogate; a discarded value when the text is no JSON or an
// unpaired surrogate sits outside an argument's value. A transport that numbers its calls names
// its id member in `call_id`, which is then kept as well.
nlohmann::json read_bridge_message(std::string_view text, std::string_view call_id = {});

}  // namespace lucidra::shell
