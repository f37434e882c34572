// What the program and an update transfer in a child process (http_fetch_child.h) say to each
// other: the request as JSON on the child's input; on its output, frames of a tag letter, the
// payload's length in decimal, a newline and the payload.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "updater/http_fetch.h"

namespace lucidra::updater {

// Everything of the request but its callbacks, which the frames below stand for.
std::string request_text(const FetchRequest& request);
std::expected<FetchRequest, std::string> parse_request_text(std::string_view text);

// The child's side: one frame each.
std::string started_frame(std::optional<std::uint64_t> content_length);
std::string piece_frame(std::size_t bytes);
// The status frame and the body frame's header: the body itself follows as it is.
std::string answer_head(long status, std::size_t body_size);
std::string failed_frame(std::string_view error);

// The program's side: takes the child's output in pieces of any size, calls the request's
// callbacks as their frames complete, and holds the outcome once the last frame arrived.
class TransferReader {
 public:
  explicit TransferReader(const FetchRequest& request) : request_(request) {}

  // Fails on output that is not a frame, or on a body over the request's limit.
  std::expected<void, std::string> take(std::string_view bytes);
  const std::optional<std::expected<FetchResponse, std::string>>& outcome() const {
    return outcome_;
  }

 private:
  std::expected<void, std::string> start_frame();
  std::expected<void, std::string> end_frame();

  const FetchRequest& request_;
  std::string header_;
  char tag_ = 0;
  std::uint64_t remaining_ = 0;
  bool in_payload_ = false;
  std::string payload_;
  std::optional<long> status_;
  FetchResponse answer_;
  std::optional<std::expected<FetchResponse, std::string>> outcome_;
};

}  // namespace lucidra::updater
