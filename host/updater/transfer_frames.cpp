/*
 * Turns a fetch request into JSON and back, writes the frames that report its course, and reads
 * them again with a small state machine. TransferReader either collects a header up to its newline
 * or counts a payload down to zero. start_frame checks the header and enters the payload;
 * end_frame acts on the complete frame: S and P call the request's callbacks, H stores the status
 * that A needs, and A or E sets the outcome, after which further bytes are an error.
 */
#include "updater/transfer_frames.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

namespace lucidra::updater {
namespace {

using nlohmann::json;

// Progress, status and error frames are short; only an answer's body is large.
constexpr std::uint64_t kSmallPayload = 64 * 1024;
// A tag and the 20 digits of the largest 64-bit length make 21 characters, so a valid header fits;
// the limit stops output without a newline from filling header_ endlessly.
constexpr std::size_t kLongestHeader = 24;

// The length counts the payload's bytes, whatever they say: tag P with payload 4096 gives "P4", a
// newline and "4096".
std::string frame(char tag, std::string_view payload) {
  std::string out(1, tag);
  out += std::to_string(payload.size());
  out += '\n';
  out += payload;
  return out;
}

// Accepts the text only when all of it is one number in range: for "12x" from_chars stops at the
// x, short of the end, and the result is empty.
template <typename Number>
std::optional<Number> number(std::string_view text) {
  Number n{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::expected<void, std::string> malformed(std::string_view what) {
  return std::unexpected("the update transfer sent " + std::string(what));
}

}  // namespace

std::string request_text(const FetchRequest& request) {
  // The replace handler writes U+FFFD for invalid UTF-8, where dump would otherwise throw.
  return json{{"url", request.url},
              {"headers", request.headers},
              {"default_accept", request.default_accept},
              {"user_agent", request.user_agent},
              {"connect_timeout_ms", request.connect_timeout.count()},
              {"stall_timeout_ms", request.stall_timeout.count()},
              {"total_timeout_ms", request.total_timeout.count()},
              {"max_body", request.max_body}}
      .dump(-1, ' ', false, json::error_handler_t::replace);
}

std::expected<FetchRequest, std::string> parse_request_text(std::string_view text) {
  // Bad syntax, a missing key and a value of the wrong type all throw kinds of json::exception, so
  // the one handler below covers them.
  try {
    const json value = json::parse(text);
    FetchRequest request;
    request.url = value.at("url").get<std::string>();
    request.headers = value.at("headers").get<decltype(request.headers)>();
    request.default_accept = value.at("default_accept").get<std::string>();
    request.user_agent = value.at("user_agent").get<std::string>();
    auto ms = [&](const char* name) {
      return std::chrono::milliseconds(value.at(name).get<long long>());
    };
    request.connect_timeout = ms("connect_timeout_ms");
    request.stall_timeout = ms("stall_timeout_ms");
    request.total_timeout = ms("total_timeout_ms");
    request.max_body = value.at("max_body").get<std::uint64_t>();
    return request;
  } catch (const json::exception& e) {
    return std::unexpected(std::string("the update transfer's request is not valid: ") + e.what());
  }
}

std::string started_frame(std::optional<std::uint64_t> content_length) {
  // An unknown length travels as an empty payload ("S0"), which keeps it apart from a known length
  // of zero ("S1", then "0").
  return frame('S', content_length ? std::to_string(*content_length) : "");
}

std::string piece_frame(std::size_t bytes) { return frame('P', std::to_string(bytes)); }

std::string answer_head(long status, std::size_t body_size) {
  // Status 200 with a 5-byte body gives "H3", newline, "200A5", newline; exactly 5 bytes must
  // follow.
  return frame('H', std::to_string(status)) + 'A' + std::to_string(body_size) + '\n';
}

std::string failed_frame(std::string_view error) { return frame('E', error); }

std::expected<void, std::string> TransferReader::take(std::string_view bytes) {
  while (!bytes.empty()) {
    if (outcome_) return malformed("more after its last frame");
    if (!in_payload_) {
      const auto newline = bytes.find('\n');
      // Without a newline substr takes all that is left, so a header split between two calls is
      // joined in header_.
      header_.append(bytes.substr(0, newline));
      if (header_.size() > kLongestHeader) return malformed("a frame header that is too long");
      if (newline == std::string_view::npos) return {};
      bytes.remove_prefix(newline + 1);
      if (auto ok = start_frame(); !ok) return ok;
    } else {
      const auto part = bytes.substr(0, static_cast<std::size_t>(
                                            std::min<std::uint64_t>(remaining_, bytes.size())));
      // An answer's body goes straight into the response; it may be hundreds of MiB.
      if (tag_ == 'A')
        answer_.body.append(part);
      else
        payload_.append(part);
      remaining_ -= part.size();
      bytes.remove_prefix(part.size());
    }
    // Tested after a header too: a frame of length zero has no bytes to wait for and must end at
    // once, or the next header would be taken for its payload.
    if (in_payload_ && remaining_ == 0)
      if (auto ok = end_frame(); !ok) return ok;
  }
  return {};
}

std::expected<void, std::string> TransferReader::start_frame() {
  const std::string header = std::exchange(header_, {});
  const auto length = header.empty() ? std::nullopt : number<std::uint64_t>(header.substr(1));
  if (!length) return malformed("a frame header that is not one: " + header);
  tag_ = header[0];
  const bool body = tag_ == 'A';
  if (body && !status_) return malformed("a body before its status");
  // A max_body of zero means no limit. The announced length is tested before the reserve below, so
  // an oversized body costs no memory.
  if (body && request_.max_body && *length > request_.max_body)
    return std::unexpected("the answer from " + request_.url + " is larger than " +
                           std::to_string(request_.max_body) + " bytes");
  if (!body && *length > kSmallPayload) return malformed("a frame that is too long");
  if (body) {
    answer_.status = *status_;
    answer_.body.reserve(static_cast<std::size_t>(*length));
  }
  payload_.clear();
  remaining_ = *length;
  in_payload_ = true;
  return {};
}

std::expected<void, std::string> TransferReader::end_frame() {
  in_payload_ = false;
  switch (tag_) {
    case 'S': {
      // An empty payload also gives no number here; that is the unknown length and goes to the
      // callback as such.
      const auto length = number<std::uint64_t>(payload_);
      if (!payload_.empty() && !length) return malformed("a content length that is not a number");
      if (request_.on_started) request_.on_started(length);
      return {};
    }
    case 'P': {
      const auto bytes = number<std::size_t>(payload_);
      if (!bytes) return malformed("a piece length that is not a number");
      if (request_.on_piece) request_.on_piece(*bytes);
      return {};
    }
    case 'H':
      status_ = number<long>(payload_);
      if (!status_) return malformed("a status that is not a number");
      return {};
    case 'A':
      // The body was appended to answer_ as it arrived, so it is moved, not copied, into the
      // outcome.
      outcome_.emplace(std::move(answer_));
      return {};
    case 'E':
      outcome_.emplace(std::unexpected(std::move(payload_)));
      return {};
    default:
      return malformed(std::string("a frame of unknown kind ") + tag_);
  }
}

}  // namespace lucidra::updater
