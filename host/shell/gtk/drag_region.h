// The script injected into every page so that elements marked with data-drag-region move the
// frameless window (first press) or toggle it maximized (double click).
#pragma once

namespace lucidra::shell::gtk {

const char* drag_region_script();

}  // namespace lucidra::shell::gtk
