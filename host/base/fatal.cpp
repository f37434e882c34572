/*
 * Prints the message with an explicit length, since a string_view need not be null-terminated,
 * then exits.
 */
#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace lucidra::base {

void fatal(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::exit(101);
}

}  // namespace lucidra::base
