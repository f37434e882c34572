#pragma once

#include <string_view>

namespace lucidra::base {

// Start-up failures end the program: the message on standard error, exit status 101.
[[noreturn]] void fatal(std::string_view message);

}  // namespace lucidra::base
