// Starting this program again in place of the running process.
#pragma once

#include <expected>
#include <string>

namespace lucidra::platform {

// Replaces this process with a fresh start of the program's own file (a newer one after an
// update) and the same arguments. Returns only when that fails. Every descriptor of this process
// is closed on the way, the single-instance lock included, so the new start becomes the running
// instance instead of handing over to this one.
std::expected<void, std::string> restart_process();

}  // namespace lucidra::platform
