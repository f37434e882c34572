// Signature verification of a 100 MB installer: this program's check against `minisign -V` on
// the same file and signature, in both signature forms. The updater verifies the download in
// memory, where it already is; the time with reading the file first is printed beside it, since
// on these machines faulting in 100 MB of fresh memory costs more than the hashing. Prints the
// medians and the ratio program / minisign (goal: <= 1.0).
//   bench_verify <minisign> [rounds]
#include <fcntl.h>
#include <sodium.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "updater/minisign.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 100u * 1000 * 1000;

std::string read_whole(const fs::path& path) {
  std::string data(fs::file_size(path), '\0');
  std::ifstream(path, std::ios::binary)
      .read(data.data(), static_cast<std::streamsize>(data.size()));
  return data;
}

// Runs a program with its output discarded; gives its exit status.
int run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double median_ms(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

template <typename F>
double time_ms(F&& work) {
  const auto start = clock_type::now();
  work();
  return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// The program's verification as the updater does it: the key and signature files read, the
// download's bytes checked.
bool program_verifies(const std::string& data, const std::string& public_key_file,
                      const std::string& signature_file) {
  auto key = lucidra::updater::parse_public_key(public_key_file);
  auto signature = lucidra::updater::parse_signature(signature_file);
  if (!key || !signature) return false;
  return lucidra::updater::verify(
             *key, *signature, {reinterpret_cast<const unsigned char*>(data.data()), data.size()})
      .has_value();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_verify <minisign> [rounds]\n");
    return 2;
  }
  const std::string minisign = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  if (sodium_init() < 0) return 1;

  char pattern[] = "/tmp/lucidra-bench-verify-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path dir = pattern;
  const fs::path file = dir / "installer.bin", pub = dir / "key.pub", sec = dir / "key.sec";
  {
    std::vector<unsigned char> bytes(kFileBytes);
    randombytes_buf(bytes.data(), bytes.size());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<char*>(bytes.data()), bytes.size());
  }
  int failures = run({minisign, "-G", "-W", "-p", pub, "-s", sec});
  const std::string public_key_file = read_whole(pub);

  std::printf("file: %zu bytes, rounds: %d (medians)\n", kFileBytes, rounds);
  for (bool legacy : {false, true}) {
    const fs::path sig = dir / (legacy ? "legacy.minisig" : "prehashed.minisig");
    std::vector<std::string> sign = {minisign, "-S", "-s", sec, "-x", sig, "-m", file};
    if (legacy) sign.push_back("-l");
    failures += run(sign);
    const std::string signature_file = read_whole(sig);

    const std::string in_memory = read_whole(file);
    std::vector<double> ours, ours_reading, tool;
    for (int i = 0; i < rounds; ++i) {
      ours.push_back(time_ms(
          [&] { failures += !program_verifies(in_memory, public_key_file, signature_file); }));
      ours_reading.push_back(time_ms([&] {
        failures += !program_verifies(read_whole(file), public_key_file, signature_file);
      }));
      tool.push_back(time_ms([&] {
        failures += run({minisign, "-V", "-q", "-p", pub, "-x", sig, "-m", file}) != 0;
      }));
    }
    const double a = median_ms(ours), r = median_ms(ours_reading), b = median_ms(tool);
    std::printf(
        "%-9s program %7.1f ms (with reading the file %7.1f ms)   minisign -V %7.1f ms   "
        "ratio %.3f (goal: <= 1.0; with reading %.3f)\n",
        legacy ? "legacy" : "prehashed", a, r, b, a / b, r / b);
  }
  fs::remove_all(dir);
  if (failures) std::fprintf(stderr, "%d verifications or tool runs failed\n", failures);
  return failures ? 1 : 0;
}
