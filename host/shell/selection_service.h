// The selection fill for the panel: `selection.read_text` answers the text selected in the window
// the user is in, or null when nothing is selected there. The page asks before it shows the
// panel from the shortcut.
#pragma once

#include <functional>
#include <memory>

#include "platform/selection_read.h"
#include "shell/service.h"

namespace lucidra::shell {

class SelectionService : public Service {
 public:
  using MakeSelectionRead =
      std::function<std::expected<std::unique_ptr<platform::SelectionRead>, std::string>()>;

  // `make` reaches the desktop; it is called once, when the service starts.
  explicit SelectionService(MakeSelectionRead make) : make_(std::move(make)) {}

  std::string_view name() const override { return "selection"; }
  std::expected<void, std::string> init(Shell& shell) override;

 private:
  MakeSelectionRead make_;
  std::unique_ptr<platform::SelectionRead> read_;
  std::string unavailable_;  // why there is no selection fill, when there is none
};

}  // namespace lucidra::shell
