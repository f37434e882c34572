#pragma once

namespace lucidra {

// Assembles the shell with its services and hooks, builds the application context and runs
// the event loop. Returns only when the program ends.
[[noreturn]] void run();

}  // namespace lucidra
