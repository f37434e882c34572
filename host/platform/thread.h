// Running a function on a thread with a stack of a given size.
#pragma once

#include <cstddef>
#include <functional>

namespace lucidra::platform {

// Runs `work` on a new thread with `stack_bytes` of stack and waits for it. False when the
// thread cannot be created.
bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace lucidra::platform
