// The selection fill for the panel: `selection.read_text` ({ moment: "before_show" | "shown" })
// answers the text selected in the window the user was in, or null when nothing is selected
// there. The page asks at both moments when the shortcut shows the panel; the desktop's read
// answers at the one it needs (see platform::SelectionRead::Moment), the other gets null.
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
