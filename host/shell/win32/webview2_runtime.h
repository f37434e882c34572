// The WebView2 loader beside the executable and the runtime it finds: the program needs both
// before it can show a page.
#pragma once

#include <windows.h>

#include <WebView2.h>

#include <expected>
#include <string>

namespace lucidra::shell::win32 {

class WebView2Runtime {
 public:
  // Loads WebView2Loader.dll from the executable's folder and asks it for an installed
  // runtime. The error says which of the two is missing.
  static std::expected<WebView2Runtime, std::string> find();

  const std::wstring& version() const { return version_; }
  HRESULT create_environment(const std::wstring& user_data_folder,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const;

 private:
  using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(
      PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
  WebView2Runtime(CreateEnvironment create, std::wstring version)
      : create_(create), version_(std::move(version)) {}

  CreateEnvironment create_;
  std::wstring version_;
};

}  // namespace lucidra::shell::win32
