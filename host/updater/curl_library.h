// libcurl, opened only where a transfer runs. The program's own file is also the update transfer
// child (http_fetch_child.h), so linking libcurl would load it, and the TLS libraries that can
// never be unloaded again, into the tray resident too.
#pragma once

#include <curl/curl.h>

#include <expected>
#include <memory>
#include <string>

namespace lucidra::updater {

// The few libcurl functions that the updater calls.
struct CurlApi {
  CURLcode (*global_init)(long flags);
  void (*global_cleanup)();
  curl_version_info_data* (*version_info)(CURLversion);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
  CURLU* (*url)();
  void (*url_cleanup)(CURLU*);
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
  CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int);
  void (*free)(void*);
};

// libcurl opened and initialised; it is cleaned up and closed when the last holder lets go.
// Fails with an error text when the library or one of its functions is missing.
std::expected<std::shared_ptr<const CurlApi>, std::string> open_curl();

}  // namespace lucidra::updater
