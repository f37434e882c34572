// Global shortcuts: key combinations grabbed from the desktop so they reach the program whichever
// window has the focus.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "base/shortcut.h"

namespace lucidra::platform {

class ShortcutGrabber {
 public:
  // One call per physical press (auto-repeat suppressed) and per release the system reports.
  using Handler = std::function<void(int id, bool pressed)>;

  virtual ~ShortcutGrabber() = default;
  // Fails when the key is unknown or another program holds the combination.
  virtual std::expected<void, std::string> grab(int id, const base::Shortcut& shortcut) = 0;
  virtual void release(int id) = 0;
};

// Fails when the desktop offers no way to grab keys (e.g. no X11 display).
std::expected<std::unique_ptr<ShortcutGrabber>, std::string> make_shortcut_grabber(
    ShortcutGrabber::Handler handler);

}  // namespace lucidra::platform
