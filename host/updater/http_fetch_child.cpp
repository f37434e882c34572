/*
 * Moves a fetch into a child process and talks to it over a socket pair. The parent writes the
 * request as text and closes its sending side; the child reads up to that end, runs fetch, and
 * writes frames for the start, the pieces and the final answer. The parent feeds those bytes to a
 * TransferReader until the child closes its end, then reaps the child and returns the reader's
 * outcome.
 */
#include "updater/http_fetch_child.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "updater/transfer_frames.h"

extern char** environ;

namespace lucidra::updater {
namespace {

std::string os_error(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

bool write_all(int fd, std::string_view bytes, int flags) {
  // A call may take only part of the bytes, and a signal may interrupt it, so the loop goes on
  // with what is left. Flags need send and thus a socket; without them write works on other
  // descriptors as well.
  while (!bytes.empty()) {
    const ssize_t n = flags ? send(fd, bytes.data(), bytes.size(), flags)
                            : write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string ending(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

std::expected<FetchResponse, std::string> fetch_in_child(const FetchRequest& request,
                                                         const std::string& program) {
  // One socket both ways: the program's writes can then refuse a gone child with an error
  // (MSG_NOSIGNAL) instead of a SIGPIPE that would end the program.
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return std::unexpected(os_error("cannot start the update transfer", errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lose the close-on-exec mark that the pair itself carries, so they stay
  // open in the new program.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  char name[] = "lucidra-desktop";
  std::string argument = transfer_argument;
  char* argv[] = {name, argument.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // If the parent kept this end open, its read would never report the end of the stream after the
  // child is gone.
  close(ends[1]);
  const int ours = ends[0];
  // posix_spawn returns its error number instead of setting errno.
  if (spawned != 0) {
    close(ours);
    return std::unexpected(os_error("cannot start the update transfer", spawned));
  }

  TransferReader reader(request);
  std::string failure;
  // serve_transfer reads until the end of its input, so without the shutdown both sides would wait
  // for each other.
  if (!write_all(ours, request_text(request), MSG_NOSIGNAL) || shutdown(ours, SHUT_WR) != 0)
    failure = os_error("cannot send the update transfer its request", errno);
  char buffer[64 * 1024];
  while (failure.empty()) {
    const ssize_t n = read(ours, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A child that ends without reading all of its request resets the connection: it is gone
    // either way, and its exit status says more.
    if (n < 0 && errno != ECONNRESET) failure = os_error("cannot read the update transfer", errno);
    if (n <= 0) break;
    if (auto taken = reader.take({buffer, static_cast<std::size_t>(n)}); !taken)
      failure = taken.error();
  }
  // After a failure the child may still be busy with its transfer, and waitpid would block until
  // it finished.
  if (!failure.empty()) kill(child, SIGKILL);
  close(ours);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!failure.empty()) return std::unexpected(failure);
  if (!reader.outcome())
    return std::unexpected("the update transfer ended without an answer (" + ending(status) + ")");
  return *reader.outcome();
}

int serve_transfer() {
  std::string input;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    input.append(buffer, static_cast<std::size_t>(n));
  }
  auto send = [](std::string_view bytes) { return write_all(STDOUT_FILENO, bytes, 0); };
  auto request = parse_request_text(input);
  // Exit status 2 means that the request could not be parsed, 3 that the report could not be
  // written. A failed fetch that was reported still ends with 0, as the frame carries the error.
  if (!request) return send(failed_frame(request.error())) ? 2 : 3;
  request->on_started = [&](std::optional<std::uint64_t> length) { send(started_frame(length)); };
  request->on_piece = [&](std::size_t bytes) { send(piece_frame(bytes)); };
  auto response = fetch(*request);
  if (!response) return send(failed_frame(response.error())) ? 0 : 3;
  // The head announces the body's size, and the body follows it as raw bytes.
  return send(answer_head(response->status, response->body.size())) && send(response->body) ? 0 : 3;
}

}  // namespace lucidra::updater
