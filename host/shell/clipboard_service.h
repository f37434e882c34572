// Text on the desktop clipboard for the pages.
#pragma once

#include "shell/service.h"

namespace lucidra::shell {

class ClipboardService : public Service {
 public:
  std::string_view name() const override { return "clipboard"; }
  std::expected<void, std::string> init(Shell& shell) override;
};

}  // namespace lucidra::shell
