// Reading a page's message {cmd, args} from the JSON text that the web view hands over.
//
// A page can post any text, so its size and nesting are checked before it is parsed: a million
// members or a long string would otherwise hold the main loop while the host turns them into
// values, and keep the memory they took.
//
// The web view writes a string holding an unpaired UTF-16 surrogate (text cut inside a
// character) as an escape such as "\ud83d", which no UTF-8 JSON reader takes. Rather than
// refusing the whole message, the reader names the arguments that hold one, so that the page
// hears which argument of its command was at fault and no such text ever reaches a command.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lucidra::shell {

// The member of a read message that lists, by argument name, the arguments that could not be
// read ({"config": "<problem>"}). Only the reader sets it: a page's own member of that name is
// dropped.
inline constexpr const char* kUnreadableArgs = "unreadable_args";

// The largest message text read, in bytes. The largest calls the UI makes carry a text of the
// panel (2000 characters in, a rewrite of it back to the clipboard) or a settings record: 2000
// characters take at most 12,000 bytes of JSON even when every one is escaped, so this leaves a
// rewrite five times that size room, and still reads in well under a millisecond.
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;
// The deepest nesting of arrays and objects read, the message object itself counted. The page
// refuses arguments nested more than 64 levels before sending them; this leaves that room and
// keeps every later walk over the value shallow.
inline constexpr std::size_t kMaxMessageDepth = 128;

// Why `text` is not read: larger than kMaxMessageBytes or nested deeper than kMaxMessageDepth.
// One pass over the bytes, nothing parsed.
std::expected<void, std::string> check_message_limits(std::string_view text);

// The message as {cmd, args} (the members the page gave, nothing else), plus kUnreadableArgs
// when an argument held an unpaired surrogate; a discarded value when the text is no JSON or an
// unpaired surrogate sits outside an argument's value. A transport that numbers its calls names
// its id member in `call_id`, which is then kept as well. A text over a limit is refused unread,
// with the error of check_message_limits.
std::expected<nlohmann::json, std::string> read_bridge_message(std::string_view text,
                                                               std::string_view call_id = {});

}  // namespace lucidra::shell
