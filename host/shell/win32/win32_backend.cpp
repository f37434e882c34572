/*
 * Runs the shell on one thread's message loop, with a hidden window as the meeting point for
 * posted tasks, timers and tray events. start() must come first: it sets up COM, makes that window
 * and pumps messages until the shared WebView2 environment arrives, and create_window, create_tray
 * and the task calls build on these. The procedure finds its way back to the object through the
 * window's user data. When the environment is lost, renew() makes one replacement and hands it to
 * each window that asked.
 */
#include "shell/win32/win32_backend.h"

#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "platform/windows/os_text.h"

namespace lucidra::shell::win32 {
namespace {

constexpr wchar_t kMessageClass[] = L"LucidraMessages";
// For kRunTask, lparam is a heap-allocated std::function that the message owns; for kTrayEvent it
// is the notification area's event.
constexpr UINT kRunTask = WM_APP + 1;
constexpr UINT kTrayEvent = WM_APP + 2;
// The timeout error in create_environment() spells this out as 60 seconds, so the two change
// together.
constexpr DWORD kEnvironmentTimeoutMs = 60'000;

using EnvironmentDone =
    Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
            IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
            ICoreWebView2Environment*>;

std::string hresult_text(HRESULT status) {
  return platform::os_error_text(static_cast<DWORD>(status));
}

// The web view's own data (storage, cache) in the per-user local folder named by the identifier.
std::expected<std::wstring, std::string> user_data_folder(const std::string& identifier) {
  PWSTR local = nullptr;
  const HRESULT status = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local);
  if (FAILED(status)) {
    // The shell asks for this buffer to be freed even when the call fails.
    if (local) CoTaskMemFree(local);
    return std::unexpected("the local application-data folder is unknown: " + hresult_text(status));
  }
  std::filesystem::path folder = std::filesystem::path(local) / platform::to_wide(identifier);
  CoTaskMemFree(local);
  return folder.wstring();
}

}  // namespace

Win32Backend::Win32Backend(WebView2Runtime runtime) : runtime_(std::move(runtime)) {}

// The tray icon goes first, because removing it from the notification area names messages_ as its
// owner, which must still exist.
Win32Backend::~Win32Backend() {
  tray_.reset();
  environment_ = {};
  if (messages_) DestroyWindow(messages_);
}

LRESULT CALLBACK Win32Backend::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunTask) {
    // Takes back the ownership that post() gave to the message, so the task is freed after it has
    // run. This needs no object, hence its place before the user data is read.
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lparam));
    (*task)();
    return 0;
  }
  // Null for the messages sent while CreateWindowExW is still running, since start() stores the
  // pointer afterwards; those fall through to DefWindowProcW.
  auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == kTrayEvent) {
    if (self && self->tray_) self->tray_->handle(lparam);
    return 0;
  }
  if (message == WM_TIMER && self) {
    // Win32 timers repeat until killed, while a timed task runs once.
    KillTimer(hwnd, wparam);
    // Taken out of the map before it runs, so the task may call post_after() itself and change the
    // map. An id with no entry is ignored.
    auto task = self->timed_tasks_.extract(wparam);
    if (!task.empty()) task.mapped()();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

std::expected<void, std::string> Win32Backend::start(const manifest::AppContext& app) {
  // Only the address is kept, for create_window() to use later, so `app` must outlive the windows'
  // creation.
  app_ = &app;
  // WebView2 needs a single-threaded apartment with a message loop on the thread that uses it.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com)) return std::unexpected("cannot start COM: " + hresult_text(com));

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &Win32Backend::procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kMessageClass;
  if (!RegisterClassExW(&window_class))
    return std::unexpected("cannot register the message window: " +
                           platform::os_error_text(GetLastError()));
  // A hidden top-level window rather than a message-only one: the tray's messages need it.
  messages_ = CreateWindowExW(0, kMessageClass, L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!messages_)
    return std::unexpected("cannot create the message window: " +
                           platform::os_error_text(GetLastError()));
  SetWindowLongPtrW(messages_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  clipboard_.set_owner(messages_);

  auto folder = user_data_folder(app.identifier);
  if (!folder) return std::unexpected(folder.error());
  user_data_ = std::move(*folder);
  return create_environment();
}

std::expected<void, std::string> Win32Backend::create_environment() {
  // The environment comes through the message loop; the start waits for it here.
  struct Outcome {
    bool done = false;
    HRESULT status = E_PENDING;
    ComPtr<ICoreWebView2Environment> environment;
  };
  // Shared with the handler, because the answer may still come after this function has given up on
  // the deadline or on WM_QUIT.
  auto outcome = std::make_shared<Outcome>();
  auto* done = new EnvironmentDone([outcome](HRESULT status, ICoreWebView2Environment* environment) {
    outcome->done = true;
    outcome->status = status;
    if (environment) {
      // The pointer is only lent for the call; AddRef makes the reference that adopt() takes over.
      environment->AddRef();
      outcome->environment = ComPtr<ICoreWebView2Environment>::adopt(environment);
    }
    return S_OK;
  });
  const HRESULT started = runtime_.create_environment(user_data_, done);
  // Gives up this function's own reference; WebView2 holds another while the answer is pending.
  done->Release();
  if (FAILED(started))
    return std::unexpected("cannot start the WebView2 environment: " + hresult_text(started));
  // A runtime that never answers must not hold the start for ever.
  const ULONGLONG deadline = GetTickCount64() + kEnvironmentTimeoutMs;
  MSG message;
  while (!outcome->done) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline)
      return std::unexpected(std::string("the WebView2 environment did not start within 60 seconds"));
    // Sleeps until a message comes or the remaining time is over: 20 seconds in, at most 40,000
    // ms. MWMO_INPUTAVAILABLE also wakes it for input that was seen earlier but is still queued,
    // which would otherwise be slept on.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // Left for the main loop too, which ends on it.
        PostQuitMessage(static_cast<int>(message.wParam));
        return std::unexpected(std::string("the program was asked to end"));
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (FAILED(outcome->status) || !outcome->environment)
    return std::unexpected("the WebView2 environment failed to start: " + hresult_text(outcome->status));
  environment_ = outcome->environment;
  return {};
}

std::expected<std::unique_ptr<Window>, std::string> Win32Backend::create_window(
    const manifest::WindowRecord& record, WindowHooks& hooks) {
  // Empty before start(), and again after a renewal that failed.
  if (!environment_) return std::unexpected(std::string("the web view environment is not started"));
  auto window = WebViewWindow::create(environment_, *this, *app_, record, hooks);
  if (!window) return std::unexpected(window.error());
  return std::unique_ptr<Window>(std::move(*window));
}

std::expected<RgbaImage, std::string> Win32Backend::decode_png(std::span<const std::uint8_t> png) {
  ComPtr<IWICImagingFactory> factory;
  HRESULT status = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()));
  if (FAILED(status)) return std::unexpected("no image decoder: " + hresult_text(status));
  ComPtr<IStream> stream = ComPtr<IStream>::adopt(
      SHCreateMemStream(png.data(), static_cast<UINT>(png.size())));
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  // Each step needs the object made by the one before, and || stops at the first failure. The
  // first frame alone is read, converted to four bytes a pixel in the order red, green, blue,
  // alpha.
  if (!stream ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.put())) ||
      FAILED(decoder->GetFrame(0, frame.put())) ||
      FAILED(factory->CreateFormatConverter(converter.put())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppRGBA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return std::unexpected(std::string("not a PNG image"));
  UINT width = 0, height = 0;
  converter->GetSize(&width, &height);
  RgbaImage image{static_cast<int>(width), static_cast<int>(height), {}};
  // Rows are packed without padding: a 32 by 32 image has a stride of 128 bytes and 4,096 bytes in
  // all. The cast comes first so that the product is worked out in size_t.
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  status = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.pixels.size()),
                                 image.pixels.data());
  if (FAILED(status)) return std::unexpected("cannot read the image: " + hresult_text(status));
  return image;
}

std::expected<void, std::string> Win32Backend::create_tray(
    const RgbaImage& image, const TraySpec& spec,
    std::function<void(const std::string& id)> on_item) {
  // The icon reports to messages_, so start() must have made that window.
  auto tray = TrayIcon::create(messages_, kTrayEvent, image, spec, std::move(on_item));
  if (!tray) return std::unexpected(tray.error());
  tray_ = std::move(*tray);
  return {};
}

void Win32Backend::post(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  // On success the message owns the task and procedure() frees it; on failure it is freed here and
  // never runs.
  if (!PostMessageW(messages_, kRunTask, 0, reinterpret_cast<LPARAM>(boxed))) delete boxed;
}

void Win32Backend::renew(ICoreWebView2Environment* lost,
                         std::function<void(ComPtr<ICoreWebView2Environment>)> ready) {
  // A window that reports its loss late gets the replacement at once, before this call returns. If
  // two windows lose E1, the first starts the making of E2 and the second joins the queue; a third
  // that names E1 after E2 has come is served here.
  if (environment_ && environment_.get() != lost) return ready(environment_);
  renewing_.push_back(std::move(ready));
  // One creation is already under way and will answer this caller too.
  if (renewing_.size() > 1) return;
  // Made through the loop, as at the start, but without waiting here: the windows get it when
  // it comes.
  auto* done = new EnvironmentDone([this](HRESULT status, ICoreWebView2Environment* environment) {
    if (FAILED(status) || !environment) {
      std::fprintf(stderr, "lucidra: the WebView2 environment failed to start again: %s\n",
                   hresult_text(status).c_str());
      environment_ = {};
    } else {
      environment->AddRef();
      environment_ = ComPtr<ICoreWebView2Environment>::adopt(environment);
    }
    // The list is emptied before the calls, so a callback that asks again after a failure starts a
    // new creation instead of growing the list being walked. On failure the windows receive an
    // empty environment.
    for (auto& waiting : std::exchange(renewing_, {})) waiting(environment_);
    return S_OK;
  });
  const HRESULT started = runtime_.create_environment(user_data_, done);
  done->Release();
  if (FAILED(started)) {
    std::fprintf(stderr, "lucidra: cannot start the WebView2 environment again: %s\n",
                 hresult_text(started).c_str());
    environment_ = {};
    // The start was refused, so the waiting windows are told here, with the same empty environment
    // as in the handler.
    for (auto& waiting : std::exchange(renewing_, {})) waiting(environment_);
  }
}

void Win32Backend::post_after(std::chrono::milliseconds delay, std::function<void()> task) {
  const UINT_PTR id = next_timer_++;
  // Stored before the timer is set, under the id that WM_TIMER will bring back in wparam.
  timed_tasks_[id] = std::move(task);
  SetTimer(messages_, id, static_cast<UINT>(delay.count()), nullptr);
}

void Win32Backend::run() {
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The program ends straight after the loop, without unwinding to this object, and the
  // notification area keeps an icon its owner left behind until the pointer passes over it.
  tray_.reset();
}

// WM_QUIT goes to the calling thread's queue, so this belongs on the thread in run(); another
// thread can reach it through post().
void Win32Backend::quit() { PostQuitMessage(0); }

}  // namespace lucidra::shell::win32
