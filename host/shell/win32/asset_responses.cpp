/*
 * Answers a web view's requests for the UI origin from the program's own assets. serve_ui_origin
 * sets a filter and a handler on the view; for each matching request the handler reads the
 * address, asks the asset server for its path and has the environment build a 200 or a 404
 * response.
 */
#include "shell/win32/asset_responses.h"

#include <shlwapi.h>

#include "manifest/asset_server.h"
#include "platform/windows/os_text.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/ui_origin.h"

namespace lucidra::shell::win32 {
namespace {

using platform::to_wide;

using ResourceRequested =
    Handler<ICoreWebView2WebResourceRequestedEventHandler,
            IID_ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
            ICoreWebView2WebResourceRequestedEventArgs*>;

HRESULT answer_request(ICoreWebView2Environment* environment, const manifest::AppContext& app,
                       ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put()))) return S_OK;
  LPWSTR raw_uri = nullptr;
  request->get_Uri(&raw_uri);
  const std::string uri = take_text(raw_uri);
  // Returning without a response leaves the request to the engine's normal handling.
  if (!is_ui_origin(uri)) return S_OK;

  auto asset = manifest::serve_asset(*app.assets, ui_path(uri));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (!asset) {
    environment->CreateWebResourceResponse(nullptr, 404, L"Not Found",
                                           L"Content-Type: text/plain", response.put());
  } else {
    std::wstring headers = L"Content-Type: " + to_wide(asset->content_type);
    if (asset->content_security_policy)
      headers += L"\r\nContent-Security-Policy: " + to_wide(*asset->content_security_policy);
    // SHCreateMemStream copies the bytes, so the stream does not depend on the asset. It returns a
    // reference the caller owns, hence adopt, which adds none.
    ComPtr<IStream> body = ComPtr<IStream>::adopt(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(asset->body.data()),
                          static_cast<UINT>(asset->body.size())));
    environment->CreateWebResourceResponse(body.get(), 200, L"OK", headers.c_str(),
                                           response.put());
  }
  if (response) args->put_Response(response.get());
  return S_OK;
}

}  // namespace

void serve_ui_origin(ICoreWebView2* view, ComPtr<ICoreWebView2Environment> environment,
                     const manifest::AppContext& app) {
  // The engine raises the event only for addresses that match a filter; without this one the
  // handler would not run.
  const std::wstring filter = to_wide(std::string(ui_origin) + "/*");
  view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  subscribe<ResourceRequested>(
      view, &ICoreWebView2::add_WebResourceRequested,
      [environment, &app](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        return answer_request(environment.get(), app, args);
      });
}

}  // namespace lucidra::shell::win32
