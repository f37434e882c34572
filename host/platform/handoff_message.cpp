/*
 * Converts a hand-off to and from bar-separated text, and wraps such text in a tagged,
 * length-prefixed frame. The data of a complete frame can go straight to read_handoff, which stops
 * at the closing zero byte.
 */
#include "platform/handoff_message.h"

#include "base/utf8.h"

namespace lucidra::platform {
namespace {

void put_u32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint32_t get_u32(std::string_view bytes) {
  std::uint32_t value = 0;
  // The cast to unsigned keeps bytes above 127 from being sign-extended over the higher bits.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

std::string handoff_text(std::string_view current_directory,
                         std::span<const std::string> arguments) {
  std::string text(current_directory);
  for (const auto& argument : arguments) (text += '|') += argument;
  return text;
}

HandOff read_handoff(std::string_view data) {
  const std::string text = base::to_valid_utf8(data.substr(0, data.find('\0')));
  HandOff handoff;
  std::string_view rest = text;
  const auto first = rest.find('|');
  handoff.current_directory = std::string(rest.substr(0, first));
  if (first == std::string_view::npos) return handoff;
  rest.remove_prefix(first + 1);
  // Empty pieces are kept: "/tmp|app||x" gives the arguments "app", "" and "x".
  for (;;) {
    const auto bar = rest.find('|');
    handoff.arguments.emplace_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return handoff;
}

std::string encode_frame(std::uint32_t tag, std::string_view text) {
  std::string frame;
  put_u32(frame, tag);
  put_u32(frame, static_cast<std::uint32_t>(text.size() + 1));
  frame += text;
  frame += '\0';
  return frame;
}

Frame decode_frame(std::string_view bytes) {
  Frame frame;
  if (bytes.size() < 8) return frame;
  const std::uint32_t length = get_u32(bytes.substr(4));
  // Tested before the body has arrived, so an oversized frame is refused from its header alone.
  if (length > kMaxHandOffBytes) {
    frame.state = Frame::State::too_large;
    return frame;
  }
  // The size is at least 8 here, so the subtraction cannot wrap.
  if (bytes.size() - 8 < length) return frame;
  frame.state = Frame::State::complete;
  frame.tag = get_u32(bytes);
  // This is a view into the caller's bytes, valid only while they are.
  frame.data = bytes.substr(8, length);
  return frame;
}

}  // namespace lucidra::platform
