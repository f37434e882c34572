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

  // When the read can be made: before the panel is shown, while the user's window still has the
  // keyboard (a read that sends it keys), or once the panel is shown, so that the panel need not
  // wait for it.
  enum class Moment { before_show, once_shown };

  virtual ~SelectionRead() = default;

  virtual Moment moment() const = 0;

  // Notes the window that is active now; called just before the panel is shown. One of the
  // program's own windows is never noted.
  virtual void remember_target() = 0;

  // Reads the selection of the window that is active now (before the show) or of the one noted
  // (once shown); `done` runs on the main thread.
  virtual void read(Done done) = 0;
};

// Fails when the desktop offers no way to read another program's selection.
std::expected<std::unique_ptr<SelectionRead>, std::string> make_selection_read();

}  // namespace lucidra::platform
