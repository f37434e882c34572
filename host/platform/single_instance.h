// One running instance per user. The first launch becomes the running instance and takes the
// hand-offs of later launches on its main thread; a later launch hands its command line over,
// waits until the running instance has handled it, and ends.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lucidra::platform {

// Called on the running instance's main thread with a hand-off's data as it arrived (see
// handoff_message.h); the later launch is answered once it returns.
using HandOffReceiver = std::function<void(std::string_view data)>;

// Holds what makes this process the running instance (lock, listener) while it lives.
class InstanceGuard {
 public:
  virtual ~InstanceGuard() = default;
};

struct InstanceClaim {
  enum class Outcome {
    running,      // this process is the running instance while `guard` lives
    handed_over,  // a running instance took this launch's text: end with exit status 0
    independent,  // an owner exists but cannot be reached (starting or ending): go on alone
  };
  Outcome outcome = Outcome::independent;
  std::unique_ptr<InstanceGuard> guard;
};

// `identifier` names the instance objects; `text` is this launch's hand-off text. Never waits
// for ever on another process. Receiving needs the main loop running.
std::expected<InstanceClaim, std::string> claim_instance(std::string_view identifier,
                                                         std::string_view text,
                                                         HandOffReceiver receive);

}  // namespace lucidra::platform
