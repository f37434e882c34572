// The window facility's bridge operations. Each acts on the calling window only, so that a
// window's grants never reach another window.
#pragma once

namespace lucidra::shell {

class CommandTable;

void add_window_operations(CommandTable& commands);

}  // namespace lucidra::shell
