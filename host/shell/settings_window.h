// The settings window: built on demand, brought back when it exists, destroyed when closed.
#pragma once

#include "manifest/window_record.h"

namespace lucidra::shell {

class Shell;

manifest::WindowRecord settings_window_record();

// Shows and focuses the settings window, building it first when there is none. Failures are
// ignored: the next call tries again.
void open_settings_window(Shell& shell);

}  // namespace lucidra::shell
