// Global shortcuts: key combinations taken from the desktop so they reach the program whichever
// window has the focus.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/shortcut.h"

namespace lucidra::platform {

// What the desktop passed with a press so that a window shown for it may take the focus: an
// activation token (xdg-activation on Wayland) when the desktop gave one, else the event's time
// in milliseconds, 0 when unknown.
struct Activation {
  std::string token;
  std::uint32_t time = 0;
};

class ShortcutGrabber {
 public:
  // One call per physical press (auto-repeat suppressed) and per release the system reports.
  using Handler = std::function<void(int id, bool pressed, const Activation& activation)>;
  // The end of a grab: the trigger as the desktop describes it to the user (the desktop may
  // have given the user another combination than the one asked for), or why there is none.
  using Done = std::function<void(std::expected<std::string, std::string> trigger)>;

  virtual ~ShortcutGrabber() = default;
  // `description` tells the user what the shortcut does, where the desktop shows it. `done` is
  // called once, now or later from the main loop; it fails when the key is unknown, another
  // program holds the combination, or the desktop or the user declined it.
  virtual void grab(int id, const base::Shortcut& shortcut, std::string_view description,
                    Done done) = 0;
  virtual void release(int id) = 0;
};

// Fails when the desktop offers no way to grab keys (e.g. no X11 display and no session bus).
std::expected<std::unique_ptr<ShortcutGrabber>, std::string> make_shortcut_grabber(
    ShortcutGrabber::Handler handler);

}  // namespace lucidra::platform
