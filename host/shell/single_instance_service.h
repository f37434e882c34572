// The single-instance guard. It is claimed as the very first step of a start, before the
// toolkit, the web context or any service: a later launch hands its command line to the running
// instance there and ends with status 0. The running instance's service passes each hand-off on
// once its loop runs; those that arrived while it was starting wait until then.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/handoff_message.h"
#include "platform/single_instance.h"
#include "shell/hand_off_inbox.h"
#include "shell/service.h"

namespace lucidra::shell {

// What the start's claim left to the running instance.
struct StartClaim {
  std::unique_ptr<platform::InstanceGuard> guard;  // null: an instance of its own, unguarded
  std::shared_ptr<HandOffInbox> inbox;
};

// Hands this launch's command line over and ends the process with status 0 when an instance
// runs; otherwise returns what makes this process the running instance. An owner that cannot be
// reached (it is just starting or ending) is tried again for a moment; after that, or when the
// guard is unavailable, this process goes on as an instance of its own.
StartClaim claim_instance_at_start(std::string_view identifier);

class SingleInstanceService : public Service {
 public:
  // Called on the main thread with each later launch's hand-off.
  using SecondInstance = std::function<void(Shell& shell, const platform::HandOff& handoff)>;

  SingleInstanceService(StartClaim claim, SecondInstance on_second_instance)
      : claim_(std::move(claim)), on_second_instance_(std::move(on_second_instance)) {}

  std::string_view name() const override { return "single-instance"; }
  std::expected<void, std::string> init(Shell& shell) override;

 private:
  StartClaim claim_;
  SecondInstance on_second_instance_;
};

}  // namespace lucidra::shell
