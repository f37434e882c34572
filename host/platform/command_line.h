// This process's command line and current directory, as the single-instance guard and the
// deep-link facility read them.
#pragma once

#include <string>
#include <vector>

namespace lucidra::platform {

// The arguments as UTF-8, the program path as the launcher gave it first.
std::vector<std::string> command_line_arguments();

// The current directory as UTF-8; empty when it cannot be obtained or is not valid Unicode.
std::string current_directory_text();

}  // namespace lucidra::platform
