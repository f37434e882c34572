// The selection fill: the text the user has selected in the window they are in, read without
// leaving a trace on their clipboard.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lucidra::platform {

class SelectionRead {
 public:
  // The selected text; nothing when no text is selected in that window.
  using Done = std::function<void(std::expected<std::optional<std::string>, std::string>)>;

  virtual ~SelectionRead() = default;

  // Reads the selection of the window that is active now, never one of this program's own;
  // `done` runs on the main thread. Called before the panel takes the focus.
  virtual void read(Done done) = 0;
};

// Fails when the desktop offers no way to read another program's selection.
std::expected<std::unique_ptr<SelectionRead>, std::string> make_selection_read();

}  // namespace lucidra::platform
