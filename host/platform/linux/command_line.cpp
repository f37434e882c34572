#include "platform/command_line.h"

#include <unistd.h>

#include <filesystem>

#include "base/split.h"
#include "base/utf8.h"
#include "platform/file_io.h"

namespace lucidra::platform {

std::vector<std::string> command_line_arguments() {
  // The kernel's copy of argv: the program gets no arguments of its own from main().
  auto text = read_file("/proc/self/cmdline");
  std::vector<std::string> arguments;
  if (!text) return arguments;
  for (std::string_view argument : base::split(*text, '\0')) arguments.emplace_back(argument);
  return arguments;
}

std::string current_directory_text() {
  std::error_code error;
  const std::string directory = std::filesystem::current_path(error).string();
  return error || !base::is_valid_utf8(directory) ? std::string() : directory;
}

}  // namespace lucidra::platform
