// Global shortcuts through RegisterHotKey on a message-only window of the main thread. The
// system reports presses only; a release is noticed by watching the key after its press. While
// the program sends keys itself, a shortcut equal to them steps aside.
#include <windows.h>

#include <map>
#include <vector>

#include "platform/shortcut_grabber.h"
#include "platform/windows/hotkey_map.h"
#include "platform/windows/os_text.h"
#include "platform/windows/target_window/sent_keys.h"

namespace lucidra::platform {
namespace {

constexpr wchar_t kClassName[] = L"LucidraHotkeys";
// Milliseconds between looks at a held key, and so roughly how late its release may be reported.
constexpr UINT kReleaseWatchMs = 20;

// Each id in aside_ must also be in keys_, since take_back finds the chord to register again
// there.
class HotkeyGrabber final : public ShortcutGrabber, public HotkeyHolder {
 public:
  static std::expected<std::unique_ptr<HotkeyGrabber>, std::string> create(Handler handler) {
    // The window class is registered once per process; later calls reuse the outcome, a failure
    // included.
    static const bool registered = [] {
      WNDCLASSEXW window_class{};
      window_class.cbSize = sizeof window_class;
      window_class.lpfnWndProc = &HotkeyGrabber::procedure;
      window_class.hInstance = GetModuleHandleW(nullptr);
      window_class.lpszClassName = kClassName;
      return RegisterClassExW(&window_class) != 0;
    }();
    if (!registered) return std::unexpected(std::string("cannot register the shortcut window class"));
    std::unique_ptr<HotkeyGrabber> grabber(new HotkeyGrabber(std::move(handler)));
    grabber->window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    if (!grabber->window_)
      return std::unexpected("cannot create the shortcut window: " + os_error_text(GetLastError()));
    // Messages sent during creation find no object and get the default handling. The object lives
    // on the heap, so this address stays right when its unique_ptr is moved.
    SetWindowLongPtrW(grabber->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(grabber.get()));
    add_hotkey_holder(grabber.get());
    return grabber;
  }

  ~HotkeyGrabber() override {
    // Taken off the list first, so that nothing asks this object to step aside while it is being
    // torn down.
    remove_hotkey_holder(this);
    for (const auto& [id, key] : keys_) UnregisterHotKey(window_, id);
    DestroyWindow(window_);
  }

  void grab(int id, const base::Shortcut& shortcut, std::string_view, Done done) override {
    auto hotkey = hotkey_for(shortcut);
    if (!hotkey) return done(std::unexpected(hotkey.error()));
    if (!RegisterHotKey(window_, id, hotkey->modifiers, hotkey->virtual_key))
      return done(std::unexpected("the shortcut is taken: " + os_error_text(GetLastError())));
    // Recorded only after the system accepted the chord, so a refused grab adds nothing to keys_.
    keys_[id] = *hotkey;
    done(base::canonical_text(shortcut));
  }

  void release(int id) override {
    // Must go along with the entry in keys_: an id left here would make keys_.at throw in
    // take_back.
    std::erase(aside_, id);
    if (keys_.erase(id) == 0) return;
    UnregisterHotKey(window_, id);
    // Ends the watch on a key that is still down, so no release is reported for an id that was let
    // go.
    KillTimer(window_, static_cast<UINT_PTR>(id));
  }

  void step_aside(const Hotkey& chord) override {
    // The no-repeat bit does not change which keys are meant, so it is masked out: 0x4002 and
    // 0x0002 both compare as Ctrl. Only ids that were really unregistered are noted for taking
    // back.
    for (const auto& [id, key] : keys_)
      if ((key.modifiers & ~kModNoRepeat) == (chord.modifiers & ~kModNoRepeat) &&
          key.virtual_key == chord.virtual_key && UnregisterHotKey(window_, id))
        aside_.push_back(id);
  }

  std::expected<void, std::string> take_back() override {
    std::string failed;
    for (int id : aside_) {
      const Hotkey& key = keys_.at(id);
      // A chord that another program took meanwhile is forgotten and needs a new grab. The loop
      // still tries the rest, and the last failure is the one reported.
      if (!RegisterHotKey(window_, id, key.modifiers, key.virtual_key)) {
        failed = "the shortcut could not be taken back: " + os_error_text(GetLastError());
        keys_.erase(id);
      }
    }
    aside_.clear();
    if (!failed.empty()) return std::unexpected(failed);
    return {};
  }

 private:
  explicit HotkeyGrabber(Handler handler) : handler_(std::move(handler)) {}

  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<HotkeyGrabber*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message == WM_HOTKEY) {
      const int id = static_cast<int>(wparam);
      // WM_HOTKEY is posted, so one may still be queued after its id was released; it is dropped
      // here.
      if (!self->keys_.contains(id)) return 0;
      // The timer carries the shortcut's id, which leads WM_TIMER back to its key. It starts
      // before the handler runs, so a release made from inside the handler can still stop it.
      SetTimer(hwnd, static_cast<UINT_PTR>(id), kReleaseWatchMs, nullptr);
      self->handler_(id, true, {});
      return 0;
    }
    if (self && message == WM_TIMER) {
      const int id = static_cast<int>(wparam);
      auto key = self->keys_.find(id);
      // The high bit means the key is down now. Only the main key is watched: with Ctrl+Space,
      // letting go of Ctrl alone does not end the press.
      if (key == self->keys_.end() ||
          !(GetAsyncKeyState(static_cast<int>(key->second.virtual_key)) & 0x8000)) {
        // Stopped before the handler is called, so each press gets at most one release.
        KillTimer(hwnd, wparam);
        if (key != self->keys_.end()) self->handler_(id, false, {});
      }
      return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  Handler handler_;
  HWND window_ = nullptr;
  std::map<int, Hotkey> keys_;  // registered, or stepped aside
  std::vector<int> aside_;      // ids unregistered while the program sends keys
};

}  // namespace

std::expected<std::unique_ptr<ShortcutGrabber>, std::string> make_shortcut_grabber(
    ShortcutGrabber::Handler handler) {
  auto grabber = HotkeyGrabber::create(std::move(handler));
  if (!grabber) return std::unexpected(grabber.error());
  return std::unique_ptr<ShortcutGrabber>(std::move(*grabber));
}

}  // namespace lucidra::platform
