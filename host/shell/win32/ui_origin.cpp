#include "shell/win32/ui_origin.h"

namespace lucidra::shell::win32 {

bool is_ui_origin(std::string_view uri) {
  return uri.starts_with(ui_origin) &&
         (uri.size() == ui_origin.size() || uri[ui_origin.size()] == '/');
}

std::string ui_path(std::string_view uri) {
  std::string_view path = uri.substr(ui_origin.size());
  return path.empty() ? std::string("/") : std::string(path);
}

}  // namespace lucidra::shell::win32
