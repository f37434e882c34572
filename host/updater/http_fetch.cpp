/*
 * Runs one HTTPS GET through a libcurl easy handle and blocks until it ends. fetch sets the
 * options first and then performs the transfer; during that call libcurl hands header lines, body
 * pieces and progress ticks to three callbacks, which share one Transfer on fetch's stack. A
 * callback that wants to stop the transfer sets a flag there and returns an abort value, and fetch
 * turns the flag into the error text afterwards.
 */
#include "updater/http_fetch.h"

#include "updater/curl_library.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace lucidra::updater {
namespace {

// The pointers are borrowed from fetch, which keeps the request, the library and the handle alive
// until the transfer is over. The activity clock starts when the object is built, so time spent
// connecting counts towards a stall too.
struct Transfer {
  const FetchRequest* request;
  const CurlApi* api;
  CURL* curl;
  std::string body;
  std::optional<std::uint64_t> content_length;
  bool started = false;
  bool over_limit = false;
  bool stalled = false;
  std::chrono::steady_clock::time_point last_activity = std::chrono::steady_clock::now();
};

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  transfer.last_activity = std::chrono::steady_clock::now();
  const std::string_view line(data, size * count);
  // Each answer of a redirect chain starts with its status line; only the last one counts.
  if (line.starts_with("HTTP/")) transfer.content_length.reset();
  if (starts_with_ignoring_case(line, "content-length:")) {
    // 15 is the length of the prefix. The whole trimmed value must parse: 1024 is taken, while
    // "12, 12" stops at the comma and a number beyond 64 bits is out of range, so both are
    // ignored.
    auto value = trim(line.substr(15));
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (!value.empty() && ec == std::errc{} && end == value.data() + value.size())
      transfer.content_length = n;
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  transfer.last_activity = std::chrono::steady_clock::now();
  const std::size_t bytes = size * count;
  const auto& request = *transfer.request;
  // The piece is refused before it is stored: with a limit of 100 and 90 bytes held, 20 more give
  // 110 and stop the transfer, while 10 more still fit.
  if (request.max_body && transfer.body.size() + bytes > request.max_body) {
    transfer.over_limit = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.body.append(data, bytes);
  // The body of an error status is collected like any other, but the request's callbacks hear of
  // 2xx answers only.
  long status = 0;
  transfer.api->easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 200 && status <= 299 && bytes > 0) {
    if (!transfer.started) {
      transfer.started = true;
      if (request.on_started) request.on_started(transfer.content_length);
    }
    if (request.on_piece) request.on_piece(bytes);
  }
  return bytes;
}

// libcurl's own low-speed check averages over several seconds, so a server that sends a piece
// and then nothing would hold the caller for longer than the stall time; this counts from the
// last byte that arrived.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (std::chrono::steady_clock::now() - transfer.last_activity < transfer.request->stall_timeout)
    return 0;
  // A nonzero return makes libcurl abort with an error of its own; the flag tells fetch that the
  // cause was a stall.
  transfer.stalled = true;
  return 1;
}

std::string read_whole(const char* path) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The system bundle that libcurl was built to use, followed by the file SSL_CERT_FILE names:
// Debian's libcurl reads neither that variable nor more than one bundle on its own.
std::string trusted_authorities(const CurlApi& api) {
  std::string pem;
  if (const char* system = api.version_info(CURLVERSION_NOW)->cainfo) pem = read_whole(system);
  if (const char* extra = std::getenv("SSL_CERT_FILE"); extra && *extra)
    pem += "\n" + read_whole(extra);
  return pem;
}

bool has_header(const FetchRequest& request, std::string_view name) {
  return std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& header) {
    // Equal length turns the prefix test into a comparison of whole names.
    return header.first.size() == name.size() && starts_with_ignoring_case(header.first, name);
  });
}

}  // namespace

std::expected<FetchResponse, std::string> fetch(const FetchRequest& request) {
  auto library = open_curl();
  if (!library) return std::unexpected(library.error());
  const CurlApi& api = **library;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(api.easy_init(), api.easy_cleanup);
  if (!curl) return std::unexpected("libcurl could not start a transfer");

  // slist_append copies the text, so the temporary strings may go. The handle keeps only a pointer
  // to the list, which therefore has to live until the transfer ends.
  curl_slist* raw_headers = nullptr;
  for (const auto& [name, value] : request.headers)
    raw_headers = api.slist_append(raw_headers, (name + ": " + value).c_str());
  if (!request.default_accept.empty() && !has_header(request, "Accept"))
    raw_headers = api.slist_append(raw_headers, ("Accept: " + request.default_accept).c_str());
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(raw_headers, api.slist_free_all);

  const std::string authorities = trusted_authorities(api);
  curl_blob ca{const_cast<char*>(authorities.data()), authorities.size(), CURL_BLOB_COPY};
  Transfer transfer{&request, &api, curl.get(), {}, std::nullopt};
  char error[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  api.easy_setopt(c, CURLOPT_URL, request.url.c_str());
  // This option limits the address asked for, the next one the redirect targets.
  api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  api.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  api.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  api.easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for its timeouts, which do not go well with several threads.
  api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  api.easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
  // Without any certificate text libcurl keeps its built-in defaults.
  if (!authorities.empty()) api.easy_setopt(c, CURLOPT_CAINFO_BLOB, &ca);
  api.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(request.connect_timeout.count()));
  api.easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
  // Progress calls are off by default, and without them on_progress would never run.
  api.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  api.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  api.easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  // Ends the transfer early when the announced length is already too large; on_body covers answers
  // that announce none.
  if (request.max_body)
    api.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body));
  api.easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  api.easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  api.easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  api.easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  api.easy_setopt(c, CURLOPT_ERRORBUFFER, error);

  const CURLcode code = api.easy_perform(c);
  // The flags are looked at before the code, since an abort from a callback would otherwise show
  // up as a general libcurl error.
  if (transfer.over_limit || code == CURLE_FILESIZE_EXCEEDED)
    return std::unexpected("the answer from " + request.url + " is larger than " +
                           std::to_string(request.max_body) + " bytes");
  if (transfer.stalled)
    return std::unexpected("the server at " + request.url + " stalled: nothing arrived for " +
                           std::to_string(request.stall_timeout.count()) + " ms");
  // An HTTP error such as 404 is no failure here: it is returned with its status and body. The
  // error buffer may stay empty, and then the general text for the code is used.
  if (code != CURLE_OK)
    return std::unexpected("no answer from " + request.url + ": " +
                           (*error ? std::string(error) : api.easy_strerror(code)));
  FetchResponse response;
  api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(transfer.body);
  return response;
}

}  // namespace lucidra::updater
