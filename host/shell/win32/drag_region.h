// The page script that turns a press on an element marked data-drag-region into moving the
// window (a double press: maximising it), through the id transport.
#pragma once

namespace lucidra::shell::win32 {

const char* drag_region_script();

}  // namespace lucidra::shell::win32
