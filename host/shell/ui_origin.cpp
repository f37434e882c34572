/*
 * Matches an address by prefix; the size test keeps the index in range.
 */
#include "shell/ui_origin.h"

namespace lucidra::shell {

bool is_at_origin(std::string_view uri, std::string_view origin) {
  return uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == '/');
}

}  // namespace lucidra::shell
