// Handing over to a downloaded Windows installer, which replaces the program and starts it again.
#pragma once

#include <expected>
#include <string>

namespace lucidra::platform {

// Starts `program` with the shell's "open" verb, `parameters` and a normally shown window, and
// ends this process at once with exit status 0. Returns only when the start failed, with the
// reason: the program then keeps running, since no installer will start it again.
std::expected<void, std::string> start_installer_and_exit(const std::string& program,
                                                          const std::string& parameters);

}  // namespace lucidra::platform
