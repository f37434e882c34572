// The message a later launch hands to the running instance: its current directory and its
// command line as UTF-8 text, "<current directory>|<argument>|<argument>…", the program path
// being the first argument. On Windows it travels as a copy-data message with the tag below; on
// Linux as a frame on the instance's socket.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lucidra::platform {

inline constexpr std::uint32_t kHandOffTag = 1542;
// Frames longer than this are refused unread.
inline constexpr std::uint32_t kMaxHandOffBytes = 1024 * 1024;

struct HandOff {
  std::string current_directory;
  std::vector<std::string> arguments;  // program path first
};

std::string handoff_text(std::string_view current_directory,
                         std::span<const std::string> arguments);

// Reads the data up to its first zero byte, replaces invalid UTF-8 and splits at every "|".
HandOff read_handoff(std::string_view data);

// The socket frame: the tag and the length of what follows, each a 4-byte unsigned
// little-endian integer, then the text and one zero byte (counted in the length).
std::string encode_frame(std::uint32_t tag, std::string_view text);

struct Frame {
  enum class State { incomplete, complete, too_large };
  State state = State::incomplete;
  std::uint32_t tag = 0;
  std::string_view data;  // the bytes after the header, zero byte included, when complete
};

// Reads a frame from the bytes received so far.
Frame decode_frame(std::string_view bytes);

}  // namespace lucidra::platform
