// The process facility for the pages: process.restart, after an update was installed.
#pragma once

#include "shell/service.h"

namespace lucidra::shell {

class ProcessService : public Service {
 public:
  std::string_view name() const override { return "process"; }
  std::expected<void, std::string> init(Shell& shell) override;
};

}  // namespace lucidra::shell
