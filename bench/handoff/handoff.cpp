// Later launches while the program runs: what each one costs (CPU time, user and system, and
// peak resident memory, from the kernel's accounting of the child), one after another, and how
// long fifty launched at once take until every one has been handed over; beside them the floor,
// an empty program linked with the same libraries.
//   bench_handoff PROGRAM FLOOR [ROUNDS]     under a display and a session bus (see run)
// A later launch ends with status 0 only once the running instance has handled its hand-off, so
// all of them ending with 0 is all of them received; one that failed to hand over would start an
// instance of its own and not end, which the deadline reports.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kConcurrent = 50;
constexpr auto kLaunchDeadline = std::chrono::seconds(180);
constexpr auto kFirstStartDeadline = std::chrono::seconds(120);

struct Cost {
  double cpu_s = 0;
  double peak_mib = 0;
};

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "bench_handoff: %s\n", why.c_str());
  std::exit(1);
}

std::string load_average() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Starts PROGRAM with `arguments`, its standard output and error into `log`.
pid_t start(const std::string& program, const std::vector<std::string>& arguments,
            const fs::path& log) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) fail("cannot start " + program + ": " + std::strerror(error));
  return pid;
}

Cost cost_of(const rusage& usage) {
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss / 1024.0};
}

// Waits for every launch in `pids`; the running instance must not end meanwhile.
std::vector<Cost> wait_for(const std::vector<pid_t>& pids, pid_t running, const fs::path& log) {
  std::vector<Cost> costs;
  std::set<pid_t> ended;
  const auto deadline = Clock::now() + kLaunchDeadline;
  while (costs.size() < pids.size()) {
    int status = 0;
    rusage usage{};
    const pid_t pid = wait4(-1, &status, WNOHANG, &usage);
    if (pid == running) fail("the running instance ended; see " + log.string());
    if (pid > 0) {
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("a later launch ended with status " + std::to_string(status) + "; see " + log.string());
      costs.push_back(cost_of(usage));
      ended.insert(pid);
      continue;
    }
    if (Clock::now() > deadline) {
      for (pid_t p : pids)
        if (!ended.contains(p)) kill(p, SIGKILL);
      fail("a later launch did not end within three minutes: it was not handed over");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return costs;
}

bool log_says(const fs::path& log, const std::string& text) {
  std::ifstream file(log);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return all.find(text) != std::string::npos;
}

// CPU time (user and system) a process has used so far, from /proc.
double cpu_so_far(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void summarise(const char* what, std::vector<double> values, const char* unit, double goal) {
  std::sort(values.begin(), values.end());
  std::printf("  %-18s median %6.3f %s, max %6.3f %s", what, values[values.size() / 2], unit,
              values.back(), unit);
  if (goal > 0) std::printf("   (goal: at most %.1f %s)", goal, unit);
  std::printf("\n");
}

void summarise(const std::vector<Cost>& costs, bool with_goals = true) {
  std::vector<double> cpu, peak;
  for (const auto& cost : costs) {
    cpu.push_back(cost.cpu_s);
    peak.push_back(cost.peak_mib);
  }
  summarise("CPU (user+system):", cpu, "s", with_goals ? 0.2 : 0);
  summarise("peak resident:", peak, "MiB", with_goals ? 70 : 0);
}

// Starts kConcurrent launches of `program` at once, each with a link of its own; the time until
// the last has ended, and what each cost.
std::pair<double, std::vector<Cost>> at_once(const std::string& program, pid_t running,
                                             const fs::path& log) {
  std::vector<pid_t> launches;
  const auto begun = Clock::now();
  for (int i = 0; i < kConcurrent; ++i)
    launches.push_back(start(program, {"lucidra://auth/callback?launch=burst-" + std::to_string(i)}, log));
  auto costs = wait_for(launches, running, log);
  return {std::chrono::duration<double>(Clock::now() - begun).count(), std::move(costs)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) fail("usage: bench_handoff PROGRAM FLOOR [ROUNDS]");
  const std::string program = argv[1];
  const std::string floor = argv[2];
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 21;

  // A home of its own, so that no other instance of the program is found.
  std::string pattern = (fs::temp_directory_path() / "lucidra-handoff-XXXXXX").string();
  if (!mkdtemp(pattern.data())) fail("cannot make a temporary folder");
  const fs::path home = pattern;
  fs::create_directory(home / "runtime");
  fs::permissions(home / "runtime", fs::perms::owner_all);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
  setenv("LUCIDRA_STARTUP_TRACE", "1", 1);
  const fs::path running_log = home / "running.log";
  const fs::path launches_log = home / "launches.log";

  std::printf("program: %s\nload average at the start: %s\n", program.c_str(), load_average().c_str());
  const pid_t running = start(program, {"--in-tray"}, running_log);
  const auto started = Clock::now();
  while (!log_says(running_log, "lucidra: page loaded")) {
    int status = 0;
    if (waitpid(running, &status, WNOHANG) == running)
      fail("the first start ended; see " + running_log.string());
    if (Clock::now() - started > kFirstStartDeadline) fail("the first start did not load its page");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // The three forms of a later launch in turn; the links carry no token, so the page starts no
  // sign-in with them.
  const auto arguments = [](int i) -> std::vector<std::string> {
    switch (i % 3) {
      case 0: return {};
      case 1: return {"--in-tray"};
      default: return {"lucidra://auth/callback?launch=" + std::to_string(i)};
    }
  };
  for (int i = 0; i < 3; ++i) wait_for({start(program, arguments(i), launches_log)}, running, launches_log);

  std::vector<Cost> one_by_one;
  std::vector<double> wall;
  for (int i = 0; i < rounds; ++i) {
    const auto begun = Clock::now();
    one_by_one.push_back(wait_for({start(program, arguments(i), launches_log)}, running, launches_log)[0]);
    wall.push_back(std::chrono::duration<double>(Clock::now() - begun).count());
  }
  std::printf("%d later launches one after another (a plain start, --in-tray, a link, in turn):\n", rounds);
  summarise(one_by_one);
  std::sort(wall.begin(), wall.end());
  std::printf("  %-18s median %6.3f s, max %6.3f s\n", "launch to end:", wall[wall.size() / 2],
              wall.back());

  std::vector<Cost> floor_costs;
  for (int i = 0; i < rounds; ++i)
    floor_costs.push_back(wait_for({start(floor, {}, launches_log)}, running, launches_log)[0]);
  std::printf("the floor, %d starts of an empty program with the same libraries:\n", rounds);
  summarise(floor_costs, false);

  const double running_cpu_before = cpu_so_far(running);
  const auto [burst_seconds, burst_costs] = at_once(program, running, launches_log);
  std::printf("%d later launches at once, each with a link:\n", kConcurrent);
  std::printf("  all handed over and handled after %.2f s   (goal: at most 5 s)\n", burst_seconds);
  summarise(burst_costs);
  std::printf("  the running instance's CPU meanwhile: %.2f s\n", cpu_so_far(running) - running_cpu_before);
  std::printf("the floor, %d starts at once: all ended after %.2f s\n", kConcurrent,
              at_once(floor, running, launches_log).first);
  std::printf("load average at the end: %s\n", load_average().c_str());

  kill(running, SIGTERM);
  waitpid(running, nullptr, 0);
  std::error_code ignored;
  fs::remove_all(home, ignored);
}
