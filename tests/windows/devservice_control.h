// The development service from a wine test program: its addresses from the environment that
// with_devservice.sh sets, and plain-http requests to its loopback control path.
#pragma once

#include <windows.h>
// clang-format off
#include <winhttp.h>
// clang-format on

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/windows/os_text.h"

namespace devservice {

inline std::string env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

inline std::string api_origin() { return env("LUCIDRA_TEST_API_ORIGIN"); }
inline std::string release_origin() { return env("LUCIDRA_TEST_RELEASE_ORIGIN"); }
// The release host by its name: wine's certificate check matches a host against the DNS names of
// the certificate only, not its IP addresses (Windows matches both), and the development
// certificate names both.
inline std::string by_name(std::string text) {
  for (auto at = text.find("127.0.0.1"); at != std::string::npos; at = text.find("127.0.0.1"))
    text.replace(at, 9, "localhost");
  return text;
}
inline std::string manifest_url() {
  return by_name(release_origin()) + "/releases/latest/download/latest.json";
}

struct Answer {
  DWORD status = 0;
  std::string body;
};

// One request to the API origin; throws when no answer comes.
inline Answer request(const std::wstring& method, const std::string& path,
                      const std::string& body = {}) {
  using lucidra::platform::to_wide;
  struct Close {
    void operator()(HINTERNET h) const { WinHttpCloseHandle(h); }
  };
  using Handle = std::unique_ptr<void, Close>;
  const std::wstring origin = to_wide(api_origin());
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(origin.c_str(), 0, 0, &parts))
    throw std::runtime_error("the API origin is not a URL");
  Handle session(WinHttpOpen(L"wine-test", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0));
  Handle connection(WinHttpConnect(
      session.get(), std::wstring(parts.lpszHostName, parts.dwHostNameLength).c_str(), parts.nPort, 0));
  Handle req(WinHttpOpenRequest(connection.get(), method.c_str(), to_wide(path).c_str(), nullptr,
                                WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
  const wchar_t* headers = L"Content-Type: application/json\r\n";
  if (!req ||
      !WinHttpSendRequest(req.get(), headers, static_cast<DWORD>(-1L),
                          const_cast<char*>(body.data()), static_cast<DWORD>(body.size()),
                          static_cast<DWORD>(body.size()), 0) ||
      !WinHttpReceiveResponse(req.get(), nullptr))
    throw std::runtime_error("no answer from the development service at " + path);
  Answer answer;
  DWORD size = sizeof answer.status;
  WinHttpQueryHeaders(req.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &answer.status, &size, WINHTTP_NO_HEADER_INDEX);
  for (;;) {
    char buffer[16384];
    DWORD read = 0;
    if (!WinHttpReadData(req.get(), buffer, sizeof buffer, &read) || read == 0) break;
    answer.body.append(buffer, read);
  }
  return answer;
}

// A control request that must succeed; gives the answer's body.
inline std::string control(const std::wstring& method, const std::string& path,
                           const std::string& body = {}) {
  Answer answer = request(method, path, body);
  if (answer.status >= 300)
    throw std::runtime_error(path + " answered " + std::to_string(answer.status) + ": " + answer.body);
  return answer.body;
}

}  // namespace devservice
