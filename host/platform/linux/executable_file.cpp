#include "platform/executable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lucidra::platform {
namespace {

std::string os_error(const std::string& what, int error) {
  return what + ": " + std::strerror(error) + " (os error " + std::to_string(error) + ")";
}

}  // namespace

std::expected<std::filesystem::path, std::string> own_executable_file() {
  if (const char* image = std::getenv("APPIMAGE"); image && *image)
    return std::filesystem::path(image);
  // Read once, at the first call during start-up: once an update has replaced the file, the link
  // names the old one as deleted.
  static const std::expected<std::filesystem::path, std::string> running = [] {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::expected<std::filesystem::path, std::string>(
                    std::unexpected("cannot find the program's own file: " + ec.message()))
              : std::expected<std::filesystem::path, std::string>(path);
  }();
  return running;
}

std::expected<void, std::string> replace_executable(const std::filesystem::path& path,
                                                    std::span<const unsigned char> content) {
  struct stat old {};
  if (::stat(path.c_str(), &old) != 0)
    return std::unexpected(os_error("cannot read " + path.string(), errno));
  if (!S_ISREG(old.st_mode)) return std::unexpected(path.string() + " is not a regular file");
  // Both are needed: the folder for the new file and the rename, the file as the user's own.
  if (::access(path.c_str(), W_OK) != 0 || ::access(path.parent_path().c_str(), W_OK) != 0)
    return std::unexpected("the program at " + path.string() +
                           " cannot be updated in place: this user may not replace it");

  std::string temp =
      (path.parent_path() / ("." + path.filename().string() + ".update-XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error("cannot write beside " + path.string(), errno));
  auto fail = [&](const std::string& what) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return std::unexpected(os_error(what, error));
  };
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("cannot write the new program");
    done += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) return fail("cannot set the new program's mode");
  // Flushed before the rename: a crash must not leave an empty program in place.
  if (::fsync(fd) != 0) return fail("cannot write the new program");
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return std::unexpected(os_error("cannot write the new program", error));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return std::unexpected(os_error("cannot put the new program in place", error));
  }
  return {};
}

}  // namespace lucidra::platform
