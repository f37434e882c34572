/*
 * Cuts the origin off an address that must already have passed is_ui_origin: substr counts
 * characters and compares none.
 */
#include "shell/win32/ui_origin.h"

namespace lucidra::shell::win32 {

std::string ui_path(std::string_view uri) {
  std::string_view path = uri.substr(ui_origin.size());
  return path.empty() ? std::string("/") : std::string(path);
}

}  // namespace lucidra::shell::win32
