// The single-instance guard as a shell service: the first launch becomes the running instance
// and hears later launches; a later launch hands its command line over and ends with status 0
// before any window or tray of its own exists.
#pragma once

#include <functional>
#include <memory>

#include "platform/handoff_message.h"
#include "platform/single_instance.h"
#include "shell/service.h"

namespace lucidra::shell {

class SingleInstanceService : public Service {
 public:
  // Called on the main thread with each later launch's hand-off.
  using SecondInstance = std::function<void(Shell& shell, const platform::HandOff& handoff)>;

  explicit SingleInstanceService(SecondInstance on_second_instance)
      : on_second_instance_(std::move(on_second_instance)) {}

  std::string_view name() const override { return "single-instance"; }
  std::expected<void, std::string> init(Shell& shell) override;

 private:
  SecondInstance on_second_instance_;
  std::unique_ptr<platform::InstanceGuard> guard_;
};

}  // namespace lucidra::shell
