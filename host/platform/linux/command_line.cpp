#include "platform/command_line.h"

#include <unistd.h>

#include <filesystem>

#include "base/utf8.h"
#include "platform/file_io.h"

namespace lucidra::platform {

std::vector<std::string> command_line_arguments() {
  // The kernel's copy of argv: the program gets no arguments of its own from main().
  auto text = read_file("/proc/self/cmdline");
  std::vector<std::string> arguments;
  if (!text) return arguments;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const auto end = rest.find('\0');
    arguments.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return arguments;
}

std::string current_directory_text() {
  std::error_code error;
  const std::string directory = std::filesystem::current_path(error).string();
  return error || !base::is_valid_utf8(directory) ? std::string() : directory;
}

}  // namespace lucidra::platform
