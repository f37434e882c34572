// The deep-link facility: the address a first start was given, offered to the pages by
// deep_link.get_current (the address, or null). No event is sent for it.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "shell/service.h"

namespace lucidra::shell {

// The address a first start notes: exactly one argument after the program path, an absolute
// URL whose scheme is one of `schemes`.
std::optional<std::string> start_up_address(std::span<const std::string> arguments,
                                            std::span<const std::string> schemes);

// The sign-in link among a later launch's arguments: the first that starts with "lucidra://",
// compared byte by byte.
std::optional<std::string> relayed_link(std::span<const std::string> arguments);

class DeepLinkService : public Service {
 public:
  std::string_view name() const override { return "deep-link"; }
  std::expected<void, std::string> init(Shell& shell) override;

 private:
  std::optional<std::string> current_;
};

}  // namespace lucidra::shell
