// Paste back for the panel: `paste_back.replace` ({ text }) hides the calling window and pastes
// the text into the window the user was in before the panel was shown, keeping the clipboard.
#pragma once

#include <functional>
#include <memory>

#include "platform/paste_back.h"
#include "shell/service.h"

namespace lucidra::shell {

class PasteBackService : public Service {
 public:
  using MakePasteBack =
      std::function<std::expected<std::unique_ptr<platform::PasteBack>, std::string>()>;

  // `make` reaches the desktop; it is called once, when the service starts.
  explicit PasteBackService(MakePasteBack make) : make_(std::move(make)) {}

  std::string_view name() const override { return "paste-back"; }
  std::expected<void, std::string> init(Shell& shell) override;

 private:
  MakePasteBack make_;
  std::unique_ptr<platform::PasteBack> paste_back_;
  std::string unavailable_;  // why there is no paste back, when there is none
};

}  // namespace lucidra::shell
