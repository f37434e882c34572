// The application facility's bridge operations: product name, version and identifier.
#pragma once

namespace lucidra::shell {

class Shell;

void add_app_operations(Shell& shell);

}  // namespace lucidra::shell
