// One blocking HTTPS GET: libcurl on Linux (http_fetch.cpp), WinHTTP on Windows
// (http_fetch_winhttp.cpp). The caller runs it off the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lucidra::updater {

struct FetchRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  // Sent when `headers` hold no Accept header of their own.
  std::string default_accept;
  std::string user_agent;
  std::chrono::milliseconds connect_timeout{15'000};
  // Fails when no byte arrives for this long, so a stalled server cannot hold the caller.
  std::chrono::milliseconds stall_timeout{30'000};
  // Limit of the whole exchange; zero for none.
  std::chrono::milliseconds total_timeout{0};
  // An answer whose body grows beyond this fails as soon as it does.
  std::uint64_t max_body = 0;
  // For a success status (2xx): once before the first piece of the body with its
  // Content-Length (nothing when missing or not a plain number), then for every piece.
  std::function<void(std::optional<std::uint64_t> content_length)> on_started;
  std::function<void(std::size_t bytes)> on_piece;
};

struct FetchResponse {
  long status = 0;
  std::string body;
};

// Fails with an error text when no complete answer came: connection, name resolution, TLS,
// a timeout, or a body over the limit. Only https is spoken, also after a redirect (at most 5).
// The system's certificate authorities are trusted: on Linux plus those in the file that
// SSL_CERT_FILE names, on Windows those of the system's root store with its proxy settings.
std::expected<FetchResponse, std::string> fetch(const FetchRequest& request);

}  // namespace lucidra::updater
