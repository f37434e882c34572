// The development service that with_devservice.sh started: its origins and its control path.
#pragma once

#include <curl/curl.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace lucidra::updater::testing {

// An empty variable is treated like an unset one: both throw.
inline std::string env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value)
    throw std::runtime_error(std::string(name) + " is not set: run under with_devservice.sh");
  return value;
}

inline std::string api_origin() { return env("LUCIDRA_TEST_API_ORIGIN"); }
inline std::string release_origin() { return env("LUCIDRA_TEST_RELEASE_ORIGIN"); }
inline std::string release_ca() { return env("LUCIDRA_TEST_RELEASE_CA"); }
inline std::string manifest_url() {
  return release_origin() + "/releases/latest/download/latest.json";
}

// libcurl may call this several times for one body. Returning less than size * count would make it
// abort the transfer.
inline std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A plain-http request to the service's control path; gives the answer's body.
inline nlohmann::json control(const std::string& method, const std::string& path,
                              const nlohmann::json& body = nullptr) {
  CURL* curl = curl_easy_init();
  const std::string url = api_origin() + path;
  // CURLOPT_POSTFIELDS does not copy the text, so this string must live until the transfer has
  // been performed.
  const std::string text = body.is_null() ? "" : body.dump();
  std::string answer;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // Only POST sends a body; one passed with another method is left out.
  if (method == "POST") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, text.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  const CURLcode code = curl_easy_perform(curl);
  // Stays 0 when no answer arrived, and the error text then shows 0.
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // Freed after the transfer, which still uses the list, and before the check below can throw.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // Redirects are not followed here, so a 3xx answer counts as a failure too.
  if (code != CURLE_OK || status >= 300)
    throw std::runtime_error(method + " " + path + " failed (" + std::to_string(status) +
                             "): " + answer);
  // Parsing an empty text would throw, so an empty answer becomes a null value.
  return answer.empty() ? nlohmann::json() : nlohmann::json::parse(answer);
}

// The requests the service received for `path`, oldest first.
inline std::vector<nlohmann::json> logged(const std::string& path) {
  std::vector<nlohmann::json> out;
  // The service gives its whole log; filtering here keeps the order of the entries.
  for (const auto& entry : control("GET", "/__control/log"))
    if (entry["path"] == path) out.push_back(entry);
  return out;
}

}  // namespace lucidra::updater::testing
