#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace lucidra::platform {
namespace {

std::string os_error_text(int error) {
  return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

std::string_view kind_of_file(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return {};
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }

 private:
  int fd_;
};

// Closes the descriptor and, unless released, removes the temporary file it belongs to.
class TempFile {
 public:
  TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  int close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  void keep() { path_.clear(); }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

std::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  // Opening a named pipe for reading would wait for a writer; without blocking the open
  // returns at once and the type check below refuses it.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return std::unexpected(os_error_text(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::unexpected(os_error_text(errno));
  if (!S_ISREG(info.st_mode))
    return std::unexpected(not_regular_file_text(path.string(), kind_of_file(info.st_mode)));

  std::string content;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n > 0) {
      content.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return std::unexpected(os_error_text(errno));
    }
  }
  return content;
}

std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                              std::string_view content) {
  const std::string prefix = "." + path.filename().string() + ".";
  // A write that was killed part way leaves its temporary file behind; the next write removes
  // it, so at most one can ever be left.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
      std::filesystem::remove(entry.path(), error);
  }
  std::string pattern = path.parent_path() / (prefix + "XXXXXX");
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  TempFile temp(fd, pattern);

  while (!content.empty()) {
    ssize_t n = ::write(temp.fd(), content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error_text(errno));
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  // Without the flush a crash right after the rename could leave an empty file behind.
  if (::fsync(temp.fd()) != 0 || temp.close() != 0) return std::unexpected(os_error_text(errno));
  if (::rename(temp.path().c_str(), path.c_str()) != 0)
    return std::unexpected(os_error_text(errno));
  temp.keep();
  return {};
}

}  // namespace lucidra::platform
