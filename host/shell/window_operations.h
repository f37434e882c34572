// The window facility's bridge operations: each acts on the calling window, or on the window
// named by the optional argument `label`.
#pragma once

namespace lucidra::shell {

class Bridge;
class Shell;

void add_window_operations(Shell& shell, Bridge& bridge);

}  // namespace lucidra::shell
