// The script injected into every page so that elements marked with data-drag-region move the
// frameless window (first press) or toggle it maximized (double click). Each backend gives the
// body of `send(cmd)`, which posts the command through its own transport.
#pragma once

#include <string>
#include <string_view>

namespace lucidra::shell {

std::string drag_region_script(std::string_view send_body);

}  // namespace lucidra::shell
