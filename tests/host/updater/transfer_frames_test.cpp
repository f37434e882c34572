// The request and frames between the program and its update transfer child, read in any pieces.
#include "updater/transfer_frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace lucidra::updater {
namespace {

// Keeps the callback arguments in the order of the calls; an empty optional in started stands for
// a start with no known length.
struct Seen {
  std::vector<std::optional<std::uint64_t>> started;
  std::vector<std::size_t> pieces;
};

// The callbacks hold a reference to seen, so it must outlive the request. A max_body of 0 sets no
// limit: the 20-byte body of the read-size test passes under it.
FetchRequest watched(Seen& seen, std::uint64_t max_body = 0) {
  FetchRequest request;
  request.url = "https://releases.example/app";
  request.max_body = max_body;
  request.on_started = [&](std::optional<std::uint64_t> length) { seen.started.push_back(length); };
  request.on_piece = [&](std::size_t bytes) { seen.pieces.push_back(bytes); };
  return request;
}

TEST(TransferFrames, RequestKeepsEveryValue) {
  FetchRequest sent;
  sent.url = "https://releases.example/latest.json";
  sent.headers = {{"Accept", "application/json"}, {"X-Channel", "beta"}};
  sent.default_accept = "application/octet-stream";
  sent.user_agent = "lucidra-desktop-updater/1.0.0";
  // The three timeouts differ so that a mix-up between them on the way through the text would
  // show.
  sent.connect_timeout = std::chrono::milliseconds(1500);
  sent.stall_timeout = std::chrono::milliseconds(2500);
  sent.total_timeout = std::chrono::milliseconds(3500);
  sent.max_body = 1234;
  auto got = parse_request_text(request_text(sent));
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->url, sent.url);
  EXPECT_EQ(got->headers, sent.headers);
  EXPECT_EQ(got->default_accept, sent.default_accept);
  EXPECT_EQ(got->user_agent, sent.user_agent);
  EXPECT_EQ(got->connect_timeout, sent.connect_timeout);
  EXPECT_EQ(got->stall_timeout, sent.stall_timeout);
  EXPECT_EQ(got->total_timeout, sent.total_timeout);
  EXPECT_EQ(got->max_body, sent.max_body);
  // A request text with only a URL is refused; the parser does not fill in the other values.
  EXPECT_FALSE(parse_request_text(R"({"url":"https://x"})"));
}

TEST(TransferFrames, AnswerArrivesWhateverTheReadSizes) {
  // The body holds a line that looks like the head of a frame, so a reader that searched the body
  // for heads would end it too early. Its 20 bytes match the two pieces, 9 + 11.
  const std::string body = "line one\nA9\nline two";
  const std::string stream = started_frame(body.size()) + piece_frame(9) + piece_frame(11) +
                             answer_head(200, body.size()) + body;
  // Reads of one byte split each head and the body at every possible place, while the last size
  // hands over the whole stream in one call.
  for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{7}, stream.size()}) {
    Seen seen;
    const FetchRequest request = watched(seen);
    TransferReader reader(request);
    for (std::size_t at = 0; at < stream.size(); at += size) {
      auto taken = reader.take(std::string_view(stream).substr(at, size));
      ASSERT_TRUE(taken) << taken.error();
    }
    // The outer value tells that the transfer has ended, the inner one whether it ended with an
    // answer or an error.
    ASSERT_TRUE(reader.outcome() && reader.outcome()->has_value()) << "read size " << size;
    EXPECT_EQ(reader.outcome()->value().status, 200);
    EXPECT_EQ(reader.outcome()->value().body, body);
    EXPECT_EQ(seen.started, (std::vector<std::optional<std::uint64_t>>{body.size()}));
    EXPECT_EQ(seen.pieces, (std::vector<std::size_t>{9, 11}));
  }
}

TEST(TransferFrames, FailureAndUnknownLengthAndEmptyBody) {
  Seen seen;
  const FetchRequest request = watched(seen);
  TransferReader failed(request);
  ASSERT_TRUE(failed.take(started_frame(std::nullopt) + failed_frame("no answer from x: refused")));
  EXPECT_EQ(seen.started, (std::vector<std::optional<std::uint64_t>>{std::nullopt}));
  ASSERT_TRUE(failed.outcome());
  EXPECT_EQ(failed.outcome()->error(), "no answer from x: refused");

  // An answer may come without a start frame before it, and with a body length of 0 it is complete
  // at its head, with no further bytes to wait for.
  TransferReader empty(request);
  ASSERT_TRUE(empty.take(answer_head(404, 0)));
  ASSERT_TRUE(empty.outcome() && empty.outcome()->has_value());
  EXPECT_EQ(empty.outcome()->value().status, 404);
  EXPECT_EQ(empty.outcome()->value().body, "");
}

TEST(TransferFrames, RefusesWhatIsNotAFrame) {
  // Most streams here have a kind letter, a decimal length, a line end and the payload: "P2\nab"
  // is well formed, but its payload "ab" is no number. The long run of digits has no line end, so
  // it must be refused while the head is still incomplete; otherwise a head could grow without
  // bound.
  const struct {
    std::string stream;
    std::string error;
  } cases[] = {
      {"X3\nabc", "unknown kind X"},
      {"Pxyz\n", "not one: Pxyz"},
      {"\n", "not one"},
      {"P2\nab", "piece length that is not a number"},
      {"S1\nx", "content length that is not a number"},
      {"A3\nabc", "a body before its status"},
      {"P123456789012345678901234567890", "too long"},
      {"E999999\n", "a frame that is too long"},
      {answer_head(200, 11) + "01234567890", "larger than 10 bytes"},
      {answer_head(200, 1) + "x" + piece_frame(1), "more after its last frame"},
  };
  for (const auto& c : cases) {
    Seen seen;
    // With a limit of 10 the answer that announces and carries 11 bytes is refused, while the
    // one-byte answer completes and then fails on the frame after it.
    const FetchRequest request = watched(seen, 10);
    TransferReader reader(request);
    auto taken = reader.take(c.stream);
    ASSERT_FALSE(taken) << c.stream;
    // Looks for a part of the message only, so its other wording may change.
    EXPECT_NE(taken.error().find(c.error), std::string::npos) << c.stream << ": " << taken.error();
  }
}

}  // namespace
}  // namespace lucidra::updater
