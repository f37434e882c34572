/*
 * Runs a function to completion on a new thread with the given stack size while the caller waits.
 */
#include "platform/thread.h"

#include <windows.h>

namespace lucidra::platform {

bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  HANDLE thread = CreateThread(
      nullptr, stack_bytes,
      [](void* fn) -> DWORD {
        (*static_cast<const std::function<void()>*>(fn))();
        return 0;
      },
      const_cast<std::function<void()>*>(&work), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return false;
  // The thread has only the address of `work`, so this wait keeps it valid.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return true;
}

}  // namespace lucidra::platform
