// The single-instance guard on Linux: a lock file "<identifier>-sim" (flock) and a Unix socket
// "<identifier>-sic" in a folder private to the user. The owner of the lock listens on the
// socket; a later launch sends one hand-off frame and waits for the one zero byte that says the
// running instance has handled it. Peers of another user are refused (SO_PEERCRED).
#include "platform/single_instance.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/handoff_message.h"

namespace lucidra::platform {
namespace {

namespace fs = std::filesystem;

// A peer that stalls mid-message is dropped after this; the next one is not kept waiting.
constexpr auto kReceiveDeadline = std::chrono::seconds(2);
// How long a later launch waits for the running instance's main thread to handle its text.
constexpr int kAnswerTimeoutMs = 10'000;

std::string os_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool peer_is_this_user(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == ::getuid();
}

// $XDG_RUNTIME_DIR when set; otherwise a folder of our own in the temporary folder. Either way
// it must be a folder of this user that nobody else may enter.
std::expected<fs::path, std::string> private_folder() {
  fs::path folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    folder = runtime;
  } else {
    folder = fs::temp_directory_path() / ("lucidra-" + std::to_string(::getuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(os_error("mkdir"));
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return std::unexpected(os_error("stat"));
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    return std::unexpected(folder.string() + " is not a private folder of this user");
  return folder;
}

sockaddr_un socket_address(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

class SocketGuard;

// One connection of a later launch, read without blocking the loop. It has its own deadline
// timer, so that an idle running instance has no timer at all.
struct Connection {
  Connection(SocketGuard* owner, Fd socket) : owner(owner), fd(std::move(socket)) {}
  ~Connection() {
    if (read_source != 0) g_source_remove(read_source);
    if (deadline_source != 0) g_source_remove(deadline_source);
  }
  SocketGuard* owner;
  Fd fd;
  std::string received;
  guint read_source = 0;
  guint deadline_source = 0;
};

class SocketGuard final : public InstanceGuard {
 public:
  SocketGuard(Fd lock, Fd listener, fs::path socket_path, HandOffReceiver receive)
      : lock_(std::move(lock)), listener_(std::move(listener)),
        socket_path_(std::move(socket_path)), receive_(std::move(receive)) {
    accept_source_ = g_unix_fd_add(listener_.get(), G_IO_IN, &SocketGuard::on_accept, this);
  }

  ~SocketGuard() override {
    g_source_remove(accept_source_);
    connections_.clear();
    ::unlink(socket_path_.c_str());
  }

 private:
  static gboolean on_accept(gint, GIOCondition, gpointer self_ptr) {
    auto* self = static_cast<SocketGuard*>(self_ptr);
    Fd fd(::accept4(self->listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (fd.get() < 0 || !peer_is_this_user(fd.get())) return G_SOURCE_CONTINUE;
    auto connection = std::make_unique<Connection>(self, std::move(fd));
    connection->read_source =
        g_unix_fd_add(connection->fd.get(), G_IO_IN, &SocketGuard::on_readable, connection.get());
    connection->deadline_source = g_timeout_add(
        static_cast<guint>(std::chrono::milliseconds(kReceiveDeadline).count()),
        &SocketGuard::on_deadline, connection.get());
    self->connections_.push_back(std::move(connection));
    return G_SOURCE_CONTINUE;
  }

  static gboolean on_readable(gint fd, GIOCondition, gpointer connection_ptr) {
    auto& c = *static_cast<Connection*>(connection_ptr);
    char buffer[16384];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return G_SOURCE_CONTINUE;
    if (n > 0) c.received.append(buffer, static_cast<std::size_t>(n));
    const Frame frame = decode_frame(c.received);
    if (frame.state == Frame::State::incomplete && n > 0) return G_SOURCE_CONTINUE;
    if (frame.state == Frame::State::complete) {
      // Another tag is acknowledged and ignored.
      if (frame.tag == kHandOffTag) c.owner->receive_(frame.data);
      const char done = 0;
      (void)!::write(fd, &done, 1);
    }
    c.read_source = 0;  // ends with this callback's answer
    c.owner->drop(c);   // closes the socket; the later launch is answered or dropped
    return G_SOURCE_REMOVE;
  }

  // Drops a peer that stalled past its deadline.
  static gboolean on_deadline(gpointer connection_ptr) {
    auto& c = *static_cast<Connection*>(connection_ptr);
    c.deadline_source = 0;
    c.owner->drop(c);
    return G_SOURCE_REMOVE;
  }

  void drop(const Connection& connection) {
    std::erase_if(connections_, [&](const auto& c) { return c.get() == &connection; });
  }

  Fd lock_;
  Fd listener_;
  fs::path socket_path_;
  HandOffReceiver receive_;
  guint accept_source_ = 0;
  std::vector<std::unique_ptr<Connection>> connections_;
};

std::expected<InstanceClaim, std::string> become_running(Fd lock, const fs::path& socket_path,
                                                         HandOffReceiver receive) {
  // A socket file left by a crashed owner (or anything else at that path) goes first.
  ::unlink(socket_path.c_str());
  Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) return std::unexpected(os_error("socket"));
  const sockaddr_un address = socket_address(socket_path);
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return std::unexpected(os_error("bind"));
  ::chmod(socket_path.c_str(), 0600);
  if (::listen(listener.get(), 64) != 0) return std::unexpected(os_error("listen"));
  InstanceClaim claim;
  claim.outcome = InstanceClaim::Outcome::running;
  claim.guard = std::make_unique<SocketGuard>(std::move(lock), std::move(listener), socket_path,
                                              std::move(receive));
  return claim;
}

// Sends the text to the running instance and waits for its answer. Nothing on the other end
// (still starting, ending, or not a socket of ours) makes this launch independent.
std::expected<InstanceClaim::Outcome, std::string> hand_over(const fs::path& socket_path,
                                                             std::string_view text) {
  struct stat st {};
  if (::lstat(socket_path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
    return InstanceClaim::Outcome::independent;
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return std::unexpected(os_error("socket"));
  const sockaddr_un address = socket_address(socket_path);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      !peer_is_this_user(fd.get()))
    return InstanceClaim::Outcome::independent;

  const std::string frame = encode_frame(kHandOffTag, text);
  std::string_view rest = frame;
  while (!rest.empty()) {
    const ssize_t n = ::send(fd.get(), rest.data(), rest.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return InstanceClaim::Outcome::independent;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  pollfd wait{fd.get(), POLLIN, 0};
  int ready;
  do ready = ::poll(&wait, 1, kAnswerTimeoutMs);
  while (ready < 0 && errno == EINTR);
  char answer = 1;
  if (ready == 1 && ::read(fd.get(), &answer, 1) == 1 && answer == 0)
    return InstanceClaim::Outcome::handed_over;
  if (ready == 0) return std::unexpected(std::string("the running instance did not answer"));
  return InstanceClaim::Outcome::independent;
}

}  // namespace

std::expected<InstanceClaim, std::string> claim_instance(std::string_view identifier,
                                                         std::string_view text,
                                                         HandOffReceiver receive) {
  auto folder = private_folder();
  if (!folder) return std::unexpected(folder.error());
  const fs::path lock_path = *folder / (std::string(identifier) + "-sim");
  const fs::path socket_path = *folder / (std::string(identifier) + "-sic");
  if (socket_address(socket_path).sun_path != socket_path.string())
    return std::unexpected("the socket path is too long: " + socket_path.string());

  Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) return std::unexpected(os_error("open the lock file"));
  // The kernel drops the lock with its owner, so a crashed instance leaves no stale lock.
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0)
    return become_running(std::move(lock), socket_path, std::move(receive));
  if (errno != EWOULDBLOCK) return std::unexpected(os_error("lock"));

  auto outcome = hand_over(socket_path, text);
  if (!outcome) return std::unexpected(outcome.error());
  InstanceClaim claim;
  claim.outcome = *outcome;
  return claim;
}

}  // namespace lucidra::platform
