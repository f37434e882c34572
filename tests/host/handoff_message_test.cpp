/*
 * Checks the message that carries a working directory and arguments as one text, and the binary
 * frame around it. handoff_text joins the parts with bars, encode_frame adds the header and a
 * closing zero, decode_frame finds a frame in received bytes, and read_handoff splits its data
 * again.
 */
#include "platform/handoff_message.h"

#include <gtest/gtest.h>

namespace lucidra::platform {
namespace {

TEST(HandOffMessage, TextRoundTripsAndSplitsAtEveryBar) {
  // Bars are not escaped, so the token's own bar splits its argument: three arguments go in and
  // four come back.
  const std::vector<std::string> args = {"/usr/bin/lucidra-desktop", "lucidra://auth/callback?token=a|b",
                                         "%41"};
  const std::string text = handoff_text("/home/ann", args);
  EXPECT_EQ(text, "/home/ann|/usr/bin/lucidra-desktop|lucidra://auth/callback?token=a|b|%41");
  // Skips the eight header bytes, four for the tag and four for the length.
  const HandOff back = read_handoff(encode_frame(kHandOffTag, text).substr(8));
  EXPECT_EQ(back.current_directory, "/home/ann");
  EXPECT_EQ(back.arguments, (std::vector<std::string>{"/usr/bin/lucidra-desktop",
                                                      "lucidra://auth/callback?token=a", "b", "%41"}));
}

TEST(HandOffMessage, ReadingStopsAtTheFirstZeroAndRepairsUtf8) {
  struct Case {
    std::string data;
    std::string directory;
    std::vector<std::string> arguments;
  };
  // Empty data has no arguments, while a lone bar has one empty argument. The length 6 is given
  // because a plain literal would end at its inner zero.
  for (const Case& c : {Case{"", "", {}}, Case{"|", "", {""}}, Case{"dir", "dir", {}},
                        Case{std::string("a|b\0|c", 6), "a", {"b"}},
                        Case{"d\xff|x\xc3(", "d\ufffd", {"x\ufffd("}}}) {
    SCOPED_TRACE(c.data);
    const HandOff h = read_handoff(c.data);
    EXPECT_EQ(h.current_directory, c.directory);
    EXPECT_EQ(h.arguments, c.arguments);
  }
}

TEST(HandOffMessage, FramesCarryTagAndLengthLittleEndian) {
  const std::string frame = encode_frame(kHandOffTag, "ab");
  // The length is 3 for "ab" because it counts the closing zero; with the header that makes 11
  // bytes.
  EXPECT_EQ(frame, std::string("\x06\x06\0\0\x03\0\0\0ab\0", 11));

  // Cuts from 0 to 10 bytes cover both a partial header and a full header with too little data.
  for (std::size_t cut = 0; cut < frame.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(decode_frame(std::string_view(frame).substr(0, cut)).state, Frame::State::incomplete);
  }
  const std::string received = frame + "trailing";
  const Frame whole = decode_frame(received);
  ASSERT_EQ(whole.state, Frame::State::complete);
  EXPECT_EQ(whole.tag, kHandOffTag);
  EXPECT_EQ(whole.data, std::string_view("ab\0", 3));

  EXPECT_EQ(decode_frame(encode_frame(7, "x")).tag, 7u);
  // The length bytes read 0x00100001, which is 1048577, one more than 1 MiB. No data follows, so
  // the refusal must come from the header alone.
  const std::string huge = std::string("\x06\x06\0\0", 4) + std::string("\x01\x00\x10\x00", 4);
  EXPECT_EQ(decode_frame(huge).state, Frame::State::too_large);
}

}  // namespace
}  // namespace lucidra::platform
