#include "shell/win32/win32_window.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstdio>

#include "manifest/asset_server.h"
#include "platform/url_opener.h"
#include "platform/windows/os_text.h"
#include "shell/address_rule.h"
#include "shell/drag_region_script.h"
#include "shell/win32/id_transport.h"
#include "shell/win32/ui_origin.h"

namespace lucidra::shell::win32 {
namespace {

constexpr wchar_t kClassName[] = L"LucidraWebViewWindow";
// Posted to close a window once the loop is back, so a page may close its own window.
constexpr UINT kCloseSoon = WM_APP + 1;

using platform::to_utf8;
using platform::to_wide;

std::string take_text(LPWSTR text) {
  std::string out = text ? to_utf8(text) : std::string();
  if (text) CoTaskMemFree(text);
  return out;
}

using ControllerDone =
    Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
            IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
            ICoreWebView2Controller*>;
using ResourceRequested =
    Handler<ICoreWebView2WebResourceRequestedEventHandler,
            IID_ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
            ICoreWebView2WebResourceRequestedEventArgs*>;
using NavigationStarting =
    Handler<ICoreWebView2NavigationStartingEventHandler,
            IID_ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
            ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowRequested =
    Handler<ICoreWebView2NewWindowRequestedEventHandler,
            IID_ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
            ICoreWebView2NewWindowRequestedEventArgs*>;
using MessageReceived =
    Handler<ICoreWebView2WebMessageReceivedEventHandler,
            IID_ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
            ICoreWebView2WebMessageReceivedEventArgs*>;

// The asset server's answer as a WebView2 response: the policy header on HTML pages.
HRESULT answer_request(ICoreWebView2Environment* environment, const manifest::AppContext& app,
                       ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put()))) return S_OK;
  LPWSTR raw_uri = nullptr;
  request->get_Uri(&raw_uri);
  const std::string uri = take_text(raw_uri);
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
    ComPtr<IStream> body = ComPtr<IStream>::adopt(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(asset->body.data()),
                          static_cast<UINT>(asset->body.size())));
    environment->CreateWebResourceResponse(body.get(), 200, L"OK", headers.c_str(),
                                           response.put());
  }
  if (response) args->put_Response(response.get());
  return S_OK;
}

// Only the UI origin may be shown; everything else is stopped before it loads.
HRESULT lock_navigation(ICoreWebView2NavigationStartingEventArgs* args) {
  LPWSTR raw_uri = nullptr;
  args->get_Uri(&raw_uri);
  if (!is_ui_origin(take_text(raw_uri))) args->put_Cancel(TRUE);
  return S_OK;
}

}  // namespace

std::expected<void, std::string> WebViewWindow::register_window_class() {
  static bool registered = false;
  if (registered) return {};
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &WebViewWindow::procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  window_class.lpszClassName = kClassName;
  if (!RegisterClassExW(&window_class))
    return std::unexpected("cannot register the window class: " +
                           platform::os_error_text(GetLastError()));
  registered = true;
  return {};
}

WebViewWindow::WebViewWindow(const manifest::AppContext& app, const manifest::WindowRecord& r,
                             WindowHooks& hooks)
    : app_(app),
      label_(r.label),
      page_(r.page),
      min_width_(r.min_width),
      min_height_(r.min_height),
      hooks_(hooks),
      environment_(nullptr) {}

std::expected<std::unique_ptr<WebViewWindow>, std::string> WebViewWindow::create(
    ICoreWebView2Environment* environment, const manifest::AppContext& app,
    const manifest::WindowRecord& r, WindowHooks& hooks) {
  if (auto ok = register_window_class(); !ok) return std::unexpected(ok.error());
  std::unique_ptr<WebViewWindow> window(new WebViewWindow(app, r, hooks));
  window->environment_ = environment;

  // A frameless window keeps a resizing border but no caption; the page's drag regions move it.
  const DWORD style = r.decorations ? WS_OVERLAPPEDWINDOW : (WS_POPUP | WS_THICKFRAME | WS_MINIMIZEBOX);
  const DWORD ex_style = r.skip_taskbar ? WS_EX_TOOLWINDOW : WS_EX_APPWINDOW;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (r.centered) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    x = work.left + std::max(0L, (work.right - work.left - r.width) / 2);
    y = work.top + std::max(0L, (work.bottom - work.top - r.height) / 2);
  }
  HWND hwnd = CreateWindowExW(ex_style, kClassName, to_wide(r.title).c_str(), style, x, y,
                              r.width, r.height, nullptr, nullptr, GetModuleHandleW(nullptr),
                              window.get());
  if (!hwnd)
    return std::unexpected("cannot create the window " + r.label + ": " +
                           platform::os_error_text(GetLastError()));

  std::weak_ptr<bool> alive = window->alive_;
  WebViewWindow* self = window.get();
  auto* done = new ControllerDone([self, alive](HRESULT status, ICoreWebView2Controller* controller) {
    if (alive.expired()) return S_OK;
    if (FAILED(status) || !controller) {
      std::fprintf(stderr, "lucidra: the web view of window %s failed to start\n", self->label_.c_str());
      return S_OK;
    }
    self->attach(controller);
    return S_OK;
  });
  const HRESULT status = environment->CreateCoreWebView2Controller(hwnd, done);
  done->Release();
  if (FAILED(status)) {
    DestroyWindow(hwnd);
    return std::unexpected("cannot create the web view of window " + r.label + ": " +
                           platform::os_error_text(static_cast<DWORD>(status)));
  }
  if (r.visible) {
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
  }
  return window;
}

void WebViewWindow::attach(ICoreWebView2Controller* controller) {
  controller->AddRef();
  controller_ = ComPtr<ICoreWebView2Controller>::adopt(controller);
  controller_->get_CoreWebView2(view_.put());
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(view_->get_Settings(settings.put()))) {
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_IsZoomControlEnabled(FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
  }
  // The replies carry the id "drag", which the page's bridge ignores.
  static const std::wstring drag = to_wide(drag_region_script(
      "    const webview = window.chrome && window.chrome.webview;\n"
      "    if (webview) webview.postMessage({ id: \"drag\", cmd, args: {} });"));
  view_->AddScriptToExecuteOnDocumentCreated(drag.c_str(), nullptr);
  connect_events();
  fit_to_window();
  view_->Navigate(to_wide(std::string(ui_origin) + "/" + page_).c_str());
  for (const auto& script : waiting_scripts_) view_->ExecuteScript(script.c_str(), nullptr);
  waiting_scripts_.clear();
}

void WebViewWindow::connect_events() {
  EventRegistrationToken token{};
  const std::wstring filter = to_wide(std::string(ui_origin) + "/*");
  view_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  ICoreWebView2Environment* environment = environment_;
  const manifest::AppContext* app = &app_;
  auto* resource = new ResourceRequested(
      [environment, app](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        return answer_request(environment, *app, args);
      });
  view_->add_WebResourceRequested(resource, &token);
  resource->Release();

  auto* navigation = new NavigationStarting(
      [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        lock_navigation(args);
        BOOL cancelled = FALSE;
        args->get_Cancel(&cancelled);
        if (!cancelled) hooks_.page_gone(*this);
        return S_OK;
      });
  view_->add_NavigationStarting(navigation, &token);
  navigation->Release();

  auto* frame_navigation = new NavigationStarting(
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        return lock_navigation(args);
      });
  view_->add_FrameNavigationStarting(frame_navigation, &token);
  frame_navigation->Release();

  // Pages never get new windows; a link the user opens goes to the browser.
  auto* new_window = new NewWindowRequested(
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        args->put_Handled(TRUE);
        LPWSTR raw_uri = nullptr;
        args->get_Uri(&raw_uri);
        const std::string uri = take_text(raw_uri);
        BOOL by_user = FALSE;
        args->get_IsUserInitiated(&by_user);
        if (by_user && openable_address(uri)) (void)platform::open_in_default_handler(uri);
        return S_OK;
      });
  view_->add_NewWindowRequested(new_window, &token);
  new_window->Release();

  // Only the top frame's page of the UI origin may call the host; WebView2 reports frames'
  // messages on the frames themselves, never here.
  std::weak_ptr<bool> alive = alive_;
  auto* message = new MessageReceived(
      [this, alive](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        LPWSTR raw_source = nullptr;
        args->get_Source(&raw_source);
        if (!is_ui_origin(take_text(raw_source))) return S_OK;
        LPWSTR raw_json = nullptr;
        args->get_WebMessageAsJson(&raw_json);
        auto call = decode_call(take_text(raw_json));
        if (!call) return S_OK;
        ComPtr<ICoreWebView2> view = view_;
        hooks_.message(*this, call->message,
                       [view, alive, id = call->id](CommandResult result) {
                         if (alive.expired()) return;
                         view->PostWebMessageAsJson(to_wide(encode_reply(id, result)).c_str());
                       });
        return S_OK;
      });
  view_->add_WebMessageReceived(message, &token);
  message->Release();
}

WebViewWindow::~WebViewWindow() {
  *alive_ = false;
  alive_.reset();
  if (controller_) controller_->Close();
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

LRESULT CALLBACK WebViewWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<WebViewWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<WebViewWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self ? self->handle(message, wparam, lparam) : DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT WebViewWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      fit_to_window();
      return 0;
    case WM_GETMINMAXINFO: {
      const UINT dpi = GetDpiForWindow(hwnd_);
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize.x = MulDiv(min_width_, static_cast<int>(dpi ? dpi : 96), 96);
      info->ptMinTrackSize.y = MulDiv(min_height_, static_cast<int>(dpi ? dpi : 96), 96);
      return 0;
    }
    case WM_ACTIVATE:
      hooks_.focus_changed(*this, LOWORD(wparam) != WA_INACTIVE);
      if (LOWORD(wparam) != WA_INACTIVE && controller_)
        controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    case kCloseSoon:
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY: {
      // The shell drops this object in the call: pass a copy, touch nothing afterwards.
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      const std::string label = label_;
      hooks_.destroyed(label);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

void WebViewWindow::fit_to_window() {
  if (!controller_ || !hwnd_) return;
  RECT bounds{};
  GetClientRect(hwnd_, &bounds);
  controller_->put_Bounds(bounds);
}

std::expected<void, std::string> WebViewWindow::usable() const {
  if (!hwnd_) return std::unexpected("window " + label_ + " is closed");
  return {};
}

bool WebViewWindow::shows_ui_origin() const {
  if (!view_) return false;
  LPWSTR source = nullptr;
  view_->get_Source(&source);
  return is_ui_origin(take_text(source));
}

std::expected<void, std::string> WebViewWindow::show() {
  if (auto ok = usable(); !ok) return ok;
  // The foreground window is still the one the user was in.
  if (!IsWindowVisible(hwnd_)) hooks_.showing(*this);
  ShowWindow(hwnd_, SW_SHOW);
  return {};
}

std::expected<void, std::string> WebViewWindow::hide() {
  if (auto ok = usable(); !ok) return ok;
  ShowWindow(hwnd_, SW_HIDE);
  return {};
}

std::expected<void, std::string> WebViewWindow::set_focus() {
  if (auto ok = usable(); !ok) return ok;
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
  SetForegroundWindow(hwnd_);
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  return {};
}

std::expected<void, std::string> WebViewWindow::close() {
  if (auto ok = usable(); !ok) return ok;
  ShowWindow(hwnd_, SW_HIDE);
  PostMessageW(hwnd_, kCloseSoon, 0, 0);
  return {};
}

std::expected<bool, std::string> WebViewWindow::is_visible() const {
  if (auto ok = usable(); !ok) return std::unexpected(ok.error());
  return IsWindowVisible(hwnd_) != FALSE;
}

std::expected<void, std::string> WebViewWindow::start_dragging() {
  if (auto ok = usable(); !ok) return ok;
  // The web view holds the mouse; hand the press to the frame as one on a caption.
  ReleaseCapture();
  PostMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  return {};
}

std::expected<void, std::string> WebViewWindow::toggle_maximize() {
  if (auto ok = usable(); !ok) return ok;
  ShowWindow(hwnd_, IsZoomed(hwnd_) ? SW_RESTORE : SW_MAXIMIZE);
  return {};
}

void WebViewWindow::run_script(const std::string& script) {
  if (!hwnd_) return;
  if (!view_) {
    waiting_scripts_.push_back(to_wide(script));
    return;
  }
  view_->ExecuteScript(to_wide(script).c_str(), nullptr);
}

}  // namespace lucidra::shell::win32
