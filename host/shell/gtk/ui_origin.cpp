#include "shell/gtk/ui_origin.h"

namespace lucidra::shell::gtk {

bool is_ui_origin(std::string_view uri) {
  const std::string_view origin = ui_origin;
  return uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == '/');
}

}  // namespace lucidra::shell::gtk
