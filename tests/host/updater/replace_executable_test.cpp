/*
 * Runs replace_executable on real files in temporary directories: a full replacement, a write cut
 * off by a size limit, and targets that cannot be replaced. The tests list the directory
 * afterwards as well as reading the file, so a leftover temporary file fails them just as wrong
 * contents do. Attempts that need a lowered limit or another user id run in a forked child, which
 * sends its error text back over a pipe; the parent then inspects the files both processes share.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "fixtures.h"
#include "platform/executable_file.h"

namespace lucidra::platform {
namespace {

using updater::testing::read_text;
using updater::testing::TempDir;
using updater::testing::write_text;

// The span borrows the string's memory, so a temporary argument is good only until the end of the
// full expression that makes the call.
std::span<const unsigned char> bytes_of(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Directory iteration has no defined order, so the result is compared only with lists of one name.
std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  return names;
}

unsigned mode_of(const std::filesystem::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Drops the file type and keeps the permission, setuid, setgid and sticky bits, so the value
  // compares directly with 0755. If stat fails, the zeroed struct gives 0.
  return st.st_mode & 07777;
}

// Runs `attempt` in a child process (for limits and identities that must not touch the test
// process) and gives the error text it returned, or "" for success.
std::string in_child(const std::function<std::expected<void, std::string>()>& attempt) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    auto result = attempt();
    // An error with no text becomes "failed", because the parent takes an empty string for
    // success.
    const std::string text = result ? "" : result.error().empty() ? "failed" : result.error();
    [[maybe_unused]] auto n = ::write(fds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[512];
  // The read ends only when no process holds the write end, which is why the parent closes its own
  // copy first; otherwise this loop would wait forever.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return text;
}

TEST(ReplaceExecutable, ReplacesTheFileAndKeepsItsMode) {
  TempDir dir;
  const auto exe = dir / "lucidra-desktop";
  // The modes 0700 and 0750 would expose a replacement that simply set 0755.
  for (unsigned mode : {0755u, 0700u, 0750u}) {
    write_text(exe, "old build");
    std::filesystem::permissions(exe, static_cast<std::filesystem::perms>(mode));
    const std::string build = "\177ELF new build " + std::to_string(mode);
    auto replaced = replace_executable(exe, bytes_of(build));
    ASSERT_TRUE(replaced.has_value()) << replaced.error();
    EXPECT_EQ(read_text(exe), build);
    EXPECT_EQ(mode_of(exe), mode);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"lucidra-desktop"});
  }
}

TEST(ReplaceExecutable, LeavesTheOldFileWhenTheWriteFailsHalfway) {
  TempDir dir;
  const auto exe = dir / "lucidra-desktop";
  write_text(exe, "old build");
  std::filesystem::permissions(exe, static_cast<std::filesystem::perms>(0755));
  const std::string build(64 * 1024, 'n');
  // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process before it can
  // report anything. Ignored, it lets the write fail with an error instead.
  const std::string error = in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Only the first 4096 of the 65536 bytes fit, so the failure comes partway through the write.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return replace_executable(exe, bytes_of(build));
  });
  EXPECT_NE(error.find("cannot write the new program"), std::string::npos) << error;
  EXPECT_EQ(read_text(exe), "old build");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"lucidra-desktop"});
}

TEST(ReplaceExecutable, RefusesAProgramTheUserMayNotReplace) {
  TempDir dir;
  const auto system_dir = dir / "usr-bin";
  std::filesystem::create_directory(system_dir);
  const auto exe = system_dir / "lucidra-desktop";
  write_text(exe, "system build");
  // Another user needs search permission here to reach the program at all; without it the attempt
  // would fail on the path lookup and not on the replacement.
  std::filesystem::permissions(dir.path(), static_cast<std::filesystem::perms>(0755));
  std::filesystem::permissions(exe, static_cast<std::filesystem::perms>(0755));
  std::string error;
  if (::geteuid() == 0) {
    // The superuser may write anywhere: try as an ordinary user, as a system install meets it.
    error = in_child([&]() -> std::expected<void, std::string> {
      // The group goes first, since the process may no longer change it after giving up the
      // superuser's id.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) return std::unexpected("setuid failed");
      return replace_executable(exe, bytes_of("\177ELF"));
    });
  } else {
    // The file stays writable by its owner; it is the directory that now refuses new, renamed and
    // removed entries.
    std::filesystem::permissions(system_dir, static_cast<std::filesystem::perms>(0555));
    auto result = replace_executable(exe, bytes_of("\177ELF"));
    error = result ? "" : result.error();
  }
  EXPECT_NE(error.find("may not replace it"), std::string::npos) << error;
  EXPECT_EQ(read_text(exe), "system build");
  EXPECT_EQ(names_in(system_dir), std::vector<std::string>{"lucidra-desktop"});

  // A target that does not exist is an error, and the call must not create it.
  auto missing = replace_executable(dir / "nothing-here", bytes_of("\177ELF"));
  EXPECT_FALSE(missing.has_value());
  EXPECT_FALSE(std::filesystem::exists(dir / "nothing-here"));
}

}  // namespace
}  // namespace lucidra::platform
