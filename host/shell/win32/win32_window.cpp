#include "shell/win32/win32_window.h"

#include <cstdio>

#include "platform/windows/os_text.h"
#include "shell/drag_region_script.h"
#include "shell/win32/asset_responses.h"
#include "shell/win32/navigation_lock.h"
#include "shell/win32/ui_origin.h"
#include "shell/win32/web_messages.h"

namespace lucidra::shell::win32 {
namespace {

// Posted to close a window once the loop is back, so a page may close its own window.
constexpr UINT kCloseSoon = WM_APP + 1;
// A hidden page sleeps once neither it nor the host has said anything for this long: time for
// the page to finish what hiding starts and for a bridge exchange to end.
constexpr UINT_PTR kQuietTimer = 1;
constexpr UINT kQuietMs = 3'000;

using platform::to_wide;

using ControllerDone =
    Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
            IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
            ICoreWebView2Controller*>;
using SuspendDone = Handler<ICoreWebView2TrySuspendCompletedHandler,
                            IID_ICoreWebView2TrySuspendCompletedHandler, HRESULT, BOOL>;
using ProcessFailed =
    Handler<ICoreWebView2ProcessFailedEventHandler, IID_ICoreWebView2ProcessFailedEventHandler,
            ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>;

}  // namespace

WebViewWindow::WebViewWindow(const manifest::AppContext& app, const manifest::WindowRecord& r,
                             EnvironmentSource& environments, WindowHooks& hooks)
    : app_(app),
      label_(r.label),
      page_(r.page),
      min_width_(r.min_width),
      min_height_(r.min_height),
      environments_(environments),
      hooks_(hooks) {}

std::expected<std::unique_ptr<WebViewWindow>, std::string> WebViewWindow::create(
    ComPtr<ICoreWebView2Environment> environment, EnvironmentSource& environments,
    const manifest::AppContext& app, const manifest::WindowRecord& r, WindowHooks& hooks) {
  std::unique_ptr<WebViewWindow> window(new WebViewWindow(app, r, environments, hooks));
  auto frame = create_frame(r, *window);
  if (!frame) return std::unexpected(frame.error());
  if (auto made = window->make_view(std::move(environment)); !made) return std::unexpected(made.error());
  if (r.visible) {
    ShowWindow(window->hwnd_, SW_SHOW);
    SetForegroundWindow(window->hwnd_);
  }
  return window;
}

std::expected<void, std::string> WebViewWindow::make_view(ComPtr<ICoreWebView2Environment> environment) {
  environment_ = std::move(environment);
  std::weak_ptr<bool> alive = alive_;
  auto* done = new ControllerDone([this, alive](HRESULT status, ICoreWebView2Controller* controller) {
    if (alive.expired()) return S_OK;
    if (FAILED(status) || !controller) {
      std::fprintf(stderr, "lucidra: the web view of window %s failed to start\n", label_.c_str());
      return S_OK;
    }
    attach(controller);
    return S_OK;
  });
  const HRESULT status = environment_->CreateCoreWebView2Controller(hwnd_, done);
  done->Release();
  if (FAILED(status))
    return std::unexpected("cannot create the web view of window " + label_ + ": " +
                           platform::os_error_text(static_cast<DWORD>(status)));
  return {};
}

void WebViewWindow::attach(ICoreWebView2Controller* controller) {
  controller->AddRef();
  controller_ = ComPtr<ICoreWebView2Controller>::adopt(controller);
  controller_->get_CoreWebView2(view_.put());
  browser_lost_ = false;
  // An older runtime lacks these; its page then rests with what it has.
  view_->QueryInterface(IID_ICoreWebView2_3, reinterpret_cast<void**>(suspender_.put()));
  view_->QueryInterface(IID_ICoreWebView2_19, reinterpret_cast<void**>(memory_.put()));
  // A new view has not been hidden, whatever its window is: it loads its page first.
  rest_ = PageRest({.suspend = bool(suspender_), .memory_level = bool(memory_)});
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
  // A web view made again while its window is hidden starts as hidden as its window.
  controller_->put_IsVisible(IsWindowVisible(hwnd_) ? TRUE : FALSE);
  view_->Navigate(to_wide(std::string(ui_origin) + "/" + page_).c_str());
  for (const auto& script : waiting_scripts_) view_->ExecuteScript(script.c_str(), nullptr);
  waiting_scripts_.clear();
}

void WebViewWindow::connect_events() {
  serve_ui_origin(view_.get(), environment_, app_);
  lock_navigation(view_.get(), [this] { hooks_.page_gone(*this); });
  // A page that talks, or is answered, is kept awake until quiet.
  receive_web_messages(
      view_.get(),
      [this](const nlohmann::json& message, Reply reply) {
        wake_page();
        std::weak_ptr<bool> alive = alive_;
        hooks_.message(*this, message, [this, alive, reply = std::move(reply)](CommandResult result) {
          if (!alive.expired()) wake_page();
          reply(std::move(result));
        });
      },
      alive_);
  subscribe<ProcessFailed>(view_.get(), &ICoreWebView2::add_ProcessFailed,
                           [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                             COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                             args->get_ProcessFailedKind(&kind);
                             process_failed(kind);
                             return S_OK;
                           });
}

// The engine brings back the processes of frames and its helpers itself; the page's renderer
// and the browser process are the window's to bring back.
void WebViewWindow::process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
    browser_lost_ = true;
    hooks_.page_process_lost(*this, "the browser process ended");
  } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
    hooks_.page_process_lost(*this, "its renderer ended");
  } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
    hooks_.page_process_lost(*this, "its renderer stopped answering");
  }
}

void WebViewWindow::reload() {
  if (!hwnd_) return;
  if (!browser_lost_) {
    wake_page();
    if (view_) view_->Navigate(to_wide(std::string(ui_origin) + "/" + page_).c_str());
    return;
  }
  // The old controller and view answer nothing any more: a new environment gets a new view.
  KillTimer(hwnd_, kQuietTimer);
  controller_ = {};
  view_ = {};
  suspender_ = {};
  memory_ = {};
  std::weak_ptr<bool> alive = alive_;
  environments_.renew(environment_.get(), [this, alive](ComPtr<ICoreWebView2Environment> renewed) {
    if (alive.expired() || !hwnd_) return;
    if (!renewed) {
      std::fprintf(stderr, "lucidra: window %s has no web view environment\n", label_.c_str());
      return;
    }
    if (auto made = make_view(std::move(renewed)); !made)
      std::fprintf(stderr, "lucidra: %s\n", made.error().c_str());
  });
}

WebViewWindow::~WebViewWindow() {
  *alive_ = false;
  alive_.reset();
  if (controller_) controller_->Close();
  if (hwnd_) {
    detach_frame(hwnd_);
    DestroyWindow(hwnd_);
  }
}

LRESULT WebViewWindow::frame_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE:
      hwnd_ = hwnd;
      return DefWindowProcW(hwnd, message, wparam, lparam);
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
    case WM_TIMER:
      if (wparam != kQuietTimer) return DefWindowProcW(hwnd, message, wparam, lparam);
      KillTimer(hwnd_, kQuietTimer);
      make_calls(rest_.quiet());
      return 0;
    case WM_DESTROY: {
      // The shell drops this object in the call: pass a copy, touch nothing afterwards.
      detach_frame(hwnd_);
      hwnd_ = nullptr;
      const std::string label = label_;
      hooks_.destroyed(label);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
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
  // The page is awake and visible before its frame appears, so it paints what it holds.
  if (controller_) make_calls(rest_.show());
  ShowWindow(hwnd_, SW_SHOW);
  return {};
}

std::expected<void, std::string> WebViewWindow::hide() {
  if (auto ok = usable(); !ok) return ok;
  ShowWindow(hwnd_, SW_HIDE);
  // The web view does not follow its frame on its own: told, its page sees that it is hidden
  // ("visibilitychange"), as the Linux web view's page does, and ends what it reads aloud.
  if (controller_) make_calls(rest_.hide());
  return {};
}

void WebViewWindow::make_calls(const std::vector<PageCall>& calls) {
  if (!controller_ || !hwnd_) return;
  for (PageCall call : calls) {
    switch (call) {
      case PageCall::hide:
        controller_->put_IsVisible(FALSE);
        break;
      case PageCall::show:
        controller_->put_IsVisible(TRUE);
        break;
      case PageCall::low_level:
        memory_->put_MemoryUsageTargetLevel(COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_LOW);
        break;
      case PageCall::normal_level:
        memory_->put_MemoryUsageTargetLevel(COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_NORMAL);
        break;
      case PageCall::resume:
        suspender_->Resume();
        break;
      case PageCall::try_suspend:
        try_suspend();
        break;
    }
  }
  // Each call in the meantime puts the moment of quiet off again.
  if (rest_.awaits_quiet())
    SetTimer(hwnd_, kQuietTimer, kQuietMs, nullptr);
  else
    KillTimer(hwnd_, kQuietTimer);
}

void WebViewWindow::try_suspend() {
  std::weak_ptr<bool> alive = alive_;
  ComPtr<ICoreWebView2_3> asked = suspender_;
  auto* done = new SuspendDone([this, alive, asked](HRESULT status, BOOL suspended) {
    // A view made again since has never been suspended.
    if (alive.expired() || asked.get() != suspender_.get()) return S_OK;
    make_calls(rest_.suspend_answered(SUCCEEDED(status) && suspended));
    return S_OK;
  });
  // Refused at once (the engine found the view visible, say): no answer comes, and the page
  // simply stays awake.
  suspender_->TrySuspend(done);
  done->Release();
}

void WebViewWindow::wake_page() {
  if (controller_) make_calls(rest_.wake());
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
  wake_page();
  view_->ExecuteScript(to_wide(script).c_str(), nullptr);
}

}  // namespace lucidra::shell::win32
