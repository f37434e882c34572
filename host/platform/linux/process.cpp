#include "platform/process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/command_line.h"
#include "platform/executable_file.h"

namespace lucidra::platform {
namespace {

// Nothing of this process may live on in the new start: an inherited display connection would
// keep the old windows on the screen, an inherited lock would make the new start hand over to
// a process that is gone.
void close_on_exec_from(int first) {
  if (::close_range(static_cast<unsigned>(first), ~0u, CLOSE_RANGE_CLOEXEC) == 0) return;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int fd = std::atoi(entry.path().filename().c_str());
    if (fd >= first) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

}  // namespace

std::expected<void, std::string> restart_process() {
  auto file = own_executable_file();
  if (!file) return std::unexpected(file.error());
  std::vector<std::string> arguments = command_line_arguments();
  if (arguments.empty()) arguments.push_back(file->string());
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  close_on_exec_from(3);
  ::execv(file->c_str(), argv.data());
  return std::unexpected("cannot start " + file->string() + " again: " + std::strerror(errno));
}

}  // namespace lucidra::platform
