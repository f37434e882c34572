// A platform service of the shell. Services are registered in a fixed order and initialised in
// that order before any window exists; each owns the bridge operations of its facility.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace lucidra::shell {

class Shell;

class Service {
 public:
  virtual ~Service() = default;
  virtual std::string_view name() const = 0;
  virtual std::expected<void, std::string> init(Shell& shell) = 0;
};

}  // namespace lucidra::shell
