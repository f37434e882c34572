// The host's own bridge commands: get_config, save_config and toggle_window, and get_token,
// set_token and delete_token for the desktop token in the protected store.
#pragma once

#include "platform/token_store.h"
#include "shell/shell.h"

namespace lucidra {

// Adds the commands to the shell's table; they answer every page of the UI origin. The token
// store must outlive the shell.
void add_host_commands(shell::Shell& shell, platform::TokenStore& tokens);

}  // namespace lucidra
