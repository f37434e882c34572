/*
 * Performs an HTTPS GET with blocking WinHTTP calls. fetch opens a session, calls send for one
 * address after another along the redirect chain until an answer is no usable redirect, and then
 * reads that answer's body piece by piece. The request, the session and the deadline travel
 * together in an Exchange, from which next_wait derives how long a step may block. Failures come
 * back as an error text that names the address first asked for, even when a later one in the chain
 * failed.
 */
#include "updater/http_fetch.h"

#include <windows.h>
// clang-format off
#include <shlwapi.h>
#include <winhttp.h>
// clang-format on

#include <algorithm>
#include <charconv>
#include <cwctype>
#include <memory>

#include "platform/windows/os_text.h"

namespace lucidra::updater {
namespace {

using Clock = std::chrono::steady_clock;
using Error = std::unexpected<std::string>;
using platform::to_utf8;
using platform::to_wide;

// Lets unique_ptr own a WinHTTP handle, so that early returns close it too.
struct HandleCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// curl follows as many; a longer chain fails the same way on both systems.
constexpr int kMaxRedirects = 5;
// WinINet's INTERNET_MAX_URL_LENGTH, the longest address the shell's URL functions give.
constexpr DWORD kMaxUrlLength = 2084;

// WinHTTP's own errors are described by its module, the others by the system.
std::string error_text(DWORD error) {
  if (error < WINHTTP_ERROR_BASE || error > WINHTTP_ERROR_LAST) return platform::os_error_text(error);
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer; LocalFree below releases it. IGNORE_INSERTS leaves marks such as %1 alone, since no
  // arguments are passed.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
      GetModuleHandleW(L"winhttp.dll"), error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring description = length ? std::wstring(buffer, length) : L"WinHTTP error";
  if (buffer) LocalFree(buffer);
  while (!description.empty() && std::iswspace(description.back())) description.pop_back();
  return to_utf8(description) + " (os error " + std::to_string(error) + ")";
}

// WinHTTP's own timeout; a read may also end with the socket's (wine reports that one).
bool is_timeout(DWORD error) { return error == ERROR_WINHTTP_TIMEOUT || error == WSAETIMEDOUT; }

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool has_header(const FetchRequest& request, std::string_view name) {
  return std::any_of(request.headers.begin(), request.headers.end(),
                     [&](const auto& header) { return same_name(header.first, name); });
}

std::wstring header_block(const FetchRequest& request) {
  std::string block;
  // Each header line ends in CRLF, which separates it from the next. With no headers the block
  // stays empty, and send then passes none.
  for (const auto& [name, value] : request.headers) block += name + ": " + value + "\r\n";
  if (!request.default_accept.empty() && !has_header(request, "Accept"))
    block += "Accept: " + request.default_accept + "\r\n";
  return to_wide(block);
}

std::optional<std::wstring> text_header(HINTERNET request, DWORD which) {
  // The first call has no buffer and is meant to fail, giving the needed size in bytes with the
  // terminator; the second reports the size without it. For the value 1024 in two-byte characters
  // that is 10 bytes, then 8, so the string is cut to 4 characters.
  DWORD size = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                           WINHTTP_NO_HEADER_INDEX))
    return std::nullopt;
  value.resize(size / sizeof(wchar_t));
  return value;
}

// The Content-Length header as a plain whole number; nothing when missing or anything else.
std::optional<std::uint64_t> content_length(HINTERNET request) {
  auto value = text_header(request, WINHTTP_QUERY_CONTENT_LENGTH);
  if (!value) return std::nullopt;
  const std::string text = to_utf8(*value);
  std::uint64_t n = 0;
  // The parse has to reach the end of the text, so a list such as "5, 5" gives nothing, and
  // neither does a number beyond 64 bits.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Where a redirect leads, resolved against the address that answered it.
std::optional<std::string> redirect_target(HINTERNET request, const std::string& from) {
  auto location = text_header(request, WINHTTP_QUERY_LOCATION);
  if (!location) return std::nullopt;
  std::wstring combined(kMaxUrlLength, L'\0');
  // Goes in as the buffer's capacity in characters and comes out as the length without the
  // terminator. An address that does not fit makes the call fail and so counts as no target.
  DWORD size = kMaxUrlLength;
  if (UrlCombineW(to_wide(from).c_str(), location->c_str(), combined.data(), &size, 0) != S_OK)
    return std::nullopt;
  combined.resize(size);
  return to_utf8(combined);
}

// Owns nothing, so it must not outlive the request and the session in fetch. The deadline has a
// meaning only when total_timeout is above zero; otherwise it is no later than the start time.
struct Exchange {
  const FetchRequest& request;
  HINTERNET session;
  Clock::time_point deadline;
};

// The time the next wait for bytes may take: the stall time, or less near the deadline.
DWORD next_wait(const Exchange& x) {
  auto wait = x.request.stall_timeout;
  if (x.request.total_timeout.count() > 0)
    wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(
                              x.deadline - Clock::now()));
  // With 30000 ms of stall time and 4000 ms left, the wait is 4000. Past the deadline the
  // difference is negative, and the cast to DWORD would turn it into a huge wait, so 1 ms is the
  // least.
  return static_cast<DWORD>(std::max<std::int64_t>(wait.count(), 1));
}

// Why a request got no answer: a WinHTTP error, or a reason of our own (code 0).
struct SendError {
  DWORD code = 0;
  std::string reason;
};

SendError last_error() {
  // Read before anything else, as later system calls may overwrite it.
  const DWORD code = GetLastError();
  return {code, error_text(code)};
}

// One request to `url`, without following redirects. Leaves the answered request open.
std::expected<Handle, SendError> send(const Exchange& x, const std::string& url,
                                        Handle& connection) {
  const std::wstring wide = to_wide(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 asks WinHttpCrackUrl for pointers into `wide` instead of copies. The parts are
  // not terminated where they end, hence the strings built from pointer and length below.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (wide.empty() || !WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts))
    return std::unexpected(SendError{0, "not a valid URL"});
  if (parts.nScheme != INTERNET_SCHEME_HTTPS)
    return std::unexpected(SendError{0, "only https is spoken"});
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  // The extra info holds the query, which has to be sent along with the path.
  const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                            std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

  // Stored with the caller, so that the connection stays open while the answer's body is read.
  connection.reset(WinHttpConnect(x.session, host.c_str(), parts.nPort, 0));
  if (!connection) return std::unexpected(last_error());
  Handle request(WinHttpOpenRequest(connection.get(), L"GET", path.empty() ? L"/" : path.c_str(),
                                    nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    WINHTTP_FLAG_SECURE));
  if (!request) return std::unexpected(last_error());
  // Redirects are followed here, so that each target is checked to be https as well.
  DWORD no_redirects = WINHTTP_DISABLE_REDIRECTS;
  WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects,
                   sizeof no_redirects);
  // The wait for the answer's head counts as a stall as well.
  DWORD wait = next_wait(x);
  WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &wait, sizeof wait);
  const std::wstring headers = header_block(x.request);
  // The length -1 lets WinHTTP measure the terminated header text itself. Receiving starts only if
  // sending succeeded, so GetLastError belongs to whichever of the two calls failed.
  if (!WinHttpSendRequest(request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS
                                                         : headers.c_str(),
                          static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.get(), nullptr))
    return std::unexpected(last_error());
  return request;
}


}  // namespace

std::expected<FetchResponse, std::string> fetch(const FetchRequest& request) {
  const std::string& url = request.url;
  const auto no_answer = [&](const std::string& reason) {
    return Error("no answer from " + url + ": " + reason);
  };
  const auto stalled = [&] {
    return Error("the server at " + url + " stalled: nothing arrived for " +
                 std::to_string(request.stall_timeout.count()) + " ms");
  };
  const auto too_large = [&] {
    return Error("the answer from " + url + " is larger than " + std::to_string(request.max_body) +
                 " bytes");
  };

  // The system's proxy settings, and the system's certificate store with its usual checks.
  Handle session(WinHttpOpen(to_wide(request.user_agent).c_str(),
                             WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0));
  // Older Windows versions do not know the automatic proxy type, so the default proxy settings are
  // tried next.
  if (!session)
    session.reset(WinHttpOpen(to_wide(request.user_agent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return no_answer(error_text(GetLastError()));
  const Exchange x{request, session.get(), Clock::now() + request.total_timeout};
  const int connect = static_cast<int>(request.connect_timeout.count());
  const int first_wait = static_cast<int>(next_wait(x));
  // The first two values limit name resolution and connecting, the other two sending and
  // receiving.
  WinHttpSetTimeouts(session.get(), connect, connect, first_wait, first_wait);

  const auto timed_out = [&] {
    return request.total_timeout.count() > 0 && Clock::now() >= x.deadline;
  };
  // A timeout is told apart by the clock: once the deadline has passed it is put down to the limit
  // of the whole exchange, before that to a stall. Other errors keep their own text.
  const auto failed = [&](DWORD error) {
    if (!is_timeout(error)) return no_answer(error_text(error));
    if (timed_out())
      return no_answer("the exchange took longer than " +
                       std::to_string(request.total_timeout.count()) + " ms");
    return stalled();
  };

  // Declared after the session and before the answer, because destruction runs in reverse: first
  // the request, then its connection, then the session.
  Handle connection;
  std::string current = url;
  Handle answer;
  DWORD status = 0;
  // Five redirects are followed, which makes six requests at most; only when the sixth answer
  // redirects again is the chain given up.
  for (int redirects = 0;; ++redirects) {
    auto sent = send(x, current, connection);
    if (!sent) {
      if (is_timeout(sent.error().code)) return failed(sent.error().code);
      return no_answer(sent.error().reason);
    }
    answer = std::move(*sent);
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(answer.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
      return no_answer(error_text(GetLastError()));
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 ||
                          status == 308;
    if (!redirect) break;
    auto target = redirect_target(answer.get(), current);
    if (!target) break;  // a redirect without a usable Location is the answer itself
    if (redirects == kMaxRedirects) return no_answer("more than 5 redirects");
    // Eight characters cover the scheme with its colon and slashes, in upper or lower case. send
    // would refuse another scheme too, but this error names the target.
    if (!same_name(target->substr(0, 8), "https://"))
      return no_answer("redirected to " + *target + ", which is not an https address");
    current = *target;
  }

  const bool success = status >= 200 && status <= 299;
  const auto length = content_length(answer.get());
  // An announced length over the limit fails before any of the body is read; the check in the loop
  // covers answers that announce none.
  if (request.max_body && length && *length > request.max_body) return too_large();
  FetchResponse response;
  response.status = static_cast<long>(status);
  bool started = false;
  std::string piece;
  for (;;) {
    // Set anew for each piece, since the time left until the deadline shrinks.
    const DWORD wait = next_wait(x);
    WinHttpSetOption(answer.get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, const_cast<DWORD*>(&wait),
                     sizeof wait);
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(answer.get(), &available)) return failed(GetLastError());
    // Zero bytes available means that the body has ended.
    if (available == 0) break;
    // Checked before the read, so the stored body never grows beyond the limit; a body of exactly
    // that size still passes.
    if (request.max_body && response.body.size() + available > request.max_body) return too_large();
    piece.resize(available);
    DWORD read = 0;
    if (!WinHttpReadData(answer.get(), piece.data(), available, &read)) return failed(GetLastError());
    if (read == 0) break;
    // A read may give fewer bytes than were available, so only that many are taken from the
    // buffer.
    response.body.append(piece, 0, read);
    // Answers with another status still get their body, but no callbacks.
    if (!success) continue;
    if (!started) {
      // This waits for the first piece, so a 2xx answer with an empty body calls neither callback.
      started = true;
      if (request.on_started) request.on_started(length);
    }
    if (request.on_piece) request.on_piece(read);
  }
  return response;
}

}  // namespace lucidra::updater
