/*
 * Finds the loader library and an installed runtime, and starts environments through them. An
 * object is first made by find(), after both entry points and the version have been checked, so
 * create_environment calls its stored pointer without a test.
 */
#include "shell/win32/webview2_runtime.h"

#include <filesystem>

#include "platform/windows/os_text.h"

namespace lucidra::shell::win32 {
namespace {

using GetVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);

std::filesystem::path executable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A buffer that is too small gives back its full size, a fitting one the length without the
    // terminator: with 260 units a result of 260 means the path was cut, and 520 is tried next.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path();
}

}  // namespace

std::expected<WebView2Runtime, std::string> WebView2Runtime::find() {
  const std::filesystem::path loader_path = executable_folder() / L"WebView2Loader.dll";
  // Loaded once for the life of the process; the web views depend on it until the end.
  HMODULE loader = LoadLibraryExW(loader_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!loader)
    return std::unexpected("WebView2Loader.dll cannot be loaded from the program's folder: " +
                           platform::os_error_text(GetLastError()));
  auto get_version = reinterpret_cast<GetVersion>(
      reinterpret_cast<void*>(GetProcAddress(loader, "GetAvailableCoreWebView2BrowserVersionString")));
  auto create = reinterpret_cast<CreateEnvironment>(
      reinterpret_cast<void*>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
  if (!get_version || !create)
    return std::unexpected(std::string("WebView2Loader.dll lacks the functions the program needs"));
  LPWSTR version = nullptr;
  const HRESULT status = get_version(nullptr, &version);
  // A failure, a null and an empty version all count as no runtime. The string is the caller's to
  // free, here and on the good path below.
  if (FAILED(status) || !version || !*version) {
    if (version) CoTaskMemFree(version);
    return std::unexpected(std::string("the Microsoft Edge WebView2 Runtime is not installed"));
  }
  WebView2Runtime runtime(create, version);
  CoTaskMemFree(version);
  return runtime;
}

HRESULT WebView2Runtime::create_environment(
    const std::wstring& user_data_folder,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const {
  // The first null selects the installed runtime, as in find(). The HRESULT tells only whether the
  // start was accepted; the environment itself comes to `done` later.
  return create_(nullptr, user_data_folder.c_str(), nullptr, done);
}

}  // namespace lucidra::shell::win32
