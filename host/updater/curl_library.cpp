/*
 * Opens libcurl at run time, fills a table with its function pointers and shares that table among
 * all holders. While somebody holds it, open_curl() hands out the same one; after the last release
 * the library is cleaned up and closed, and the next call loads it afresh.
 */
#include "updater/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace lucidra::updater {
namespace {

// The library of libcurl4's ABI, which the package names as a dependency by hand: a library
// opened at run time is not seen by the scan of the executable's own dependencies.
constexpr const char* kLibrary = "libcurl.so.4";

struct Opened {
  void* handle;
  CurlApi api;
};

// Guards current and also spans loading and unloading, so two threads never do either at once.
std::mutex lock;
// Weak, so that this cache does not itself keep the library open.
std::weak_ptr<const CurlApi> current;

template <typename Function>
void find(void* handle, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  // Names are gathered rather than failing at the first, giving a text such as "curl_url,
  // curl_url_set".
  if (!function) missing += std::string(missing.empty() ? "" : ", ") + name;
}

std::expected<Opened, std::string> load() {
  // Clears an error left by an earlier call.
  dlerror();
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    return std::unexpected(std::string("the HTTP library could not be loaded: ") + dlerror());
  CurlApi api{};
  std::string missing;
  find(handle, "curl_global_init", api.global_init, missing);
  find(handle, "curl_global_cleanup", api.global_cleanup, missing);
  find(handle, "curl_version_info", api.version_info, missing);
  find(handle, "curl_easy_init", api.easy_init, missing);
  find(handle, "curl_easy_cleanup", api.easy_cleanup, missing);
  find(handle, "curl_easy_setopt", api.easy_setopt, missing);
  find(handle, "curl_easy_perform", api.easy_perform, missing);
  find(handle, "curl_easy_getinfo", api.easy_getinfo, missing);
  find(handle, "curl_easy_strerror", api.easy_strerror, missing);
  find(handle, "curl_slist_append", api.slist_append, missing);
  find(handle, "curl_slist_free_all", api.slist_free_all, missing);
  find(handle, "curl_url", api.url, missing);
  find(handle, "curl_url_cleanup", api.url_cleanup, missing);
  find(handle, "curl_url_set", api.url_set, missing);
  find(handle, "curl_url_get", api.url_get, missing);
  find(handle, "curl_free", api.free, missing);
  if (!missing.empty()) {
    dlclose(handle);
    return std::unexpected(std::string(kLibrary) + " lacks " + missing);
  }
  if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    dlclose(handle);
    return std::unexpected("libcurl could not be initialised");
  }
  return Opened{handle, api};
}

}  // namespace

std::expected<std::shared_ptr<const CurlApi>, std::string> open_curl() {
  std::lock_guard guard(lock);
  if (auto held = current.lock()) return held;
  auto opened = load();
  if (!opened) return std::unexpected(opened.error());
  // The shared pointer addresses only the api member, so the deleter captures the whole object to
  // reach the handle and free it.
  auto* owned = new Opened(*opened);
  // The deleter runs where the last holder lets go, possibly on another thread than the opener.
  std::shared_ptr<const CurlApi> api(&owned->api, [owned](const CurlApi*) {
    std::lock_guard guard(lock);
    // Cleanup is code inside the library, so it must run before dlclose. Another thread may have
    // loaded again while this deleter waited for the lock; dlopen and curl_global_init count their
    // calls, so this undoes only its own.
    owned->api.global_cleanup();
    dlclose(owned->handle);
    delete owned;
  });
  current = api;
  return api;
}

}  // namespace lucidra::updater
