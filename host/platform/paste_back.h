// Paste back: the rewrite typed into the window the user was in before the panel came forward,
// with the user's clipboard text kept.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace lucidra::platform {

// What the panel tells the user when the rewrite cannot be pasted: nothing was typed anywhere
// and the rewrite is left on the clipboard.
inline constexpr const char* kTargetGoneText =
    "The window you copied from is gone. The rewrite is on the clipboard: paste it yourself.";
inline constexpr const char* kTargetRefusedText =
    "The window you copied from did not take the focus. The rewrite is on the clipboard: paste "
    "it yourself.";
inline constexpr const char* kKeysHeldText =
    "Keys stayed held down, so nothing was pasted. The rewrite is on the clipboard: paste it "
    "yourself.";
// The target never read the clipboard within the time limit; the saved text is back on it.
inline constexpr const char* kPasteNotTakenText =
    "The window you copied from did not take the rewrite. Your clipboard is as it was; use Copy "
    "to take the rewrite.";

class PasteBack {
 public:
  using Done = std::function<void(std::expected<void, std::string>)>;

  virtual ~PasteBack() = default;

  // Notes the window that is active now; called just before the panel is shown. One of the
  // program's own windows is never noted.
  virtual void remember_target() = 0;

  // Saves the clipboard's text, puts `text` there, gives the noted window the focus back once
  // no modifier key is held and sends it the paste keys. The saved text comes back once that
  // window (not a clipboard manager) has read the clipboard, or after `time_limit` when it never
  // does. `done` runs on the main thread with the outcome; on an error no key was sent.
  virtual void paste(const std::string& text, std::chrono::milliseconds time_limit,
                     Done done) = 0;
};

// Fails when the desktop offers no way to type into another program's window.
std::expected<std::unique_ptr<PasteBack>, std::string> make_paste_back();

}  // namespace lucidra::platform
