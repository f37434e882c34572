// The application facility's bridge operations: product name, version and identifier.
#pragma once

#include "manifest/context.h"

namespace lucidra::shell {

class CommandTable;

void add_app_operations(CommandTable& commands, const manifest::AppContext& app);

}  // namespace lucidra::shell
