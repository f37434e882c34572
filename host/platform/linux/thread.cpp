/*
 * Runs `work` on a new thread with a chosen stack size and blocks until it returns, which is why
 * the thread can borrow `work` by address.
 */
#include "platform/thread.h"

#include <pthread.h>

namespace lucidra::platform {

bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  // A stack size the system refuses skips the creation, so false means `work` never ran.
  const bool started =
      pthread_attr_setstacksize(&attr, stack_bytes) == 0 &&
      pthread_create(&thread, &attr, [](void* fn) -> void* {
        (*static_cast<const std::function<void()>*>(fn))();
        return nullptr;
      }, const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attr);
  // Joining a joinable thread of our own cannot fail.
  if (started) pthread_join(thread, nullptr);
  return started;
}

}  // namespace lucidra::platform
