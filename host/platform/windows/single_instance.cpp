// The running instance owns a named mutex and an invisible relay window; a later launch finds
// that window by class and title and hands its text over in a copy-data message, which
// SendMessage delivers on the owner's main thread and answers only after the handler returned.
#include "platform/single_instance.h"

#include <windows.h>

#include "platform/handoff_message.h"
#include "platform/windows/os_text.h"

namespace lucidra::platform {
namespace {

// Long enough for a main thread busy with one event; never for ever.
constexpr UINT kAnswerTimeoutMs = 10'000;

struct ObjectNames {
  std::wstring mutex;
  std::wstring window_class;
  std::wstring window_title;
};

ObjectNames object_names(std::string_view identifier) {
  const std::wstring base = to_wide(identifier);
  return {base + L"-sim", base + L"-sic", base + L"-siw"};
}

std::unexpected<std::string> last_error(const char* what) {
  return std::unexpected(std::string(what) + ": " + os_error_text(GetLastError()));
}

class RelayGuard final : public InstanceGuard {
 public:
  RelayGuard(HANDLE mutex, std::wstring window_class, HandOffReceiver receive)
      : mutex_(mutex), window_class_(std::move(window_class)), receive_(std::move(receive)) {}
  RelayGuard(const RelayGuard&) = delete;
  RelayGuard& operator=(const RelayGuard&) = delete;

  ~RelayGuard() override {
    if (window_) DestroyWindow(window_);
    if (class_registered_) UnregisterClassW(window_class_.c_str(), GetModuleHandleW(nullptr));
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }

  std::expected<void, std::string> open_window(const std::wstring& title) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &RelayGuard::procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = window_class_.c_str();
    if (!RegisterClassExW(&window_class)) return last_error("register the relay window class");
    class_registered_ = true;
    // Top-level (not message-only) so that FindWindowW in another process sees it; never shown.
    window_ =
        CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, window_class_.c_str(), title.c_str(),
                        WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, window_class.hInstance, this);
    if (!window_) return last_error("create the relay window");
    return {};
  }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_COPYDATA) {
      const auto* guard = reinterpret_cast<RelayGuard*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      if (guard && copy && copy->dwData == kHandOffTag) {
        const std::string_view data =
            copy->lpData ? std::string_view(static_cast<const char*>(copy->lpData), copy->cbData)
                         : std::string_view();
        guard->receive_(data);
      }
      return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  HANDLE mutex_;
  std::wstring window_class_;
  HandOffReceiver receive_;
  bool class_registered_ = false;
  HWND window_ = nullptr;
};

// Hands the text (and its zero byte) to the running instance's relay window, if there is one.
std::expected<InstanceClaim::Outcome, std::string> hand_over(const ObjectNames& names,
                                                             std::string_view text) {
  HWND window = FindWindowW(names.window_class.c_str(), names.window_title.c_str());
  if (!window) return InstanceClaim::Outcome::independent;
  // The running instance brings its panel forward in answer, which Windows lets a background
  // process do only when the foreground one (this launch, started by the user) passes its right
  // on. Refused, the panel still shows, only not in front: no failure of the hand-over.
  DWORD owner = 0;
  if (GetWindowThreadProcessId(window, &owner)) (void)AllowSetForegroundWindow(owner);
  std::string data(text);
  data += '\0';
  COPYDATASTRUCT copy{};
  copy.dwData = kHandOffTag;
  copy.cbData = static_cast<DWORD>(data.size());
  copy.lpData = data.data();
  DWORD_PTR answer = 0;
  SetLastError(ERROR_SUCCESS);
  if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL,
                          kAnswerTimeoutMs, &answer))
    return InstanceClaim::Outcome::handed_over;
  if (GetLastError() == ERROR_TIMEOUT)
    return std::unexpected(std::string("the running instance did not answer"));
  // The window went away between finding and sending: its owner is ending.
  return InstanceClaim::Outcome::independent;
}

}  // namespace

std::expected<InstanceClaim, std::string> claim_instance(std::string_view identifier,
                                                         std::string_view text,
                                                         HandOffReceiver receive) {
  const ObjectNames names = object_names(identifier);
  HANDLE mutex = CreateMutexW(nullptr, TRUE, names.mutex.c_str());
  if (!mutex) return last_error("create the instance mutex");
  if (GetLastError() != ERROR_ALREADY_EXISTS) {
    auto guard = std::make_unique<RelayGuard>(mutex, names.window_class, std::move(receive));
    if (auto opened = guard->open_window(names.window_title); !opened)
      return std::unexpected(opened.error());
    InstanceClaim claim;
    claim.outcome = InstanceClaim::Outcome::running;
    claim.guard = std::move(guard);
    return claim;
  }
  CloseHandle(mutex);
  auto outcome = hand_over(names, text);
  if (!outcome) return std::unexpected(outcome.error());
  InstanceClaim claim;
  claim.outcome = *outcome;
  return claim;
}

}  // namespace lucidra::platform
