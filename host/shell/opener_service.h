// Opening addresses in the desktop's default handler, for the pages: only web, mail and phone
// addresses, never files or scripts.
#pragma once

#include "shell/service.h"

namespace lucidra::shell {

class OpenerService : public Service {
 public:
  std::string_view name() const override { return "opener"; }
  std::expected<void, std::string> init(Shell& shell) override;
};

}  // namespace lucidra::shell
