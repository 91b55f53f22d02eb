// Start-up of the command-line client as a whole process: the CPU time (user and
// system, from the kernel's accounting of the child) of `tavelo --help` and of a
// headless `tavelo friends` that refreshes the signed-in demo user's friend list
// from the sandbox on loopback. The dynamic loader's work is most of it, so every
// library linked rather than opened on use shows here. Beside them, an empty
// process (/bin/true) on the same machine: what exec alone costs under its load.
// BM_Help also counts the shared objects the dynamic loader brings in for
// `tavelo --help` (the program's own libraries and theirs, from its own report
// under LD_DEBUG=files). Goal: at most 25. TAVELO_BENCH_CLI runs another build
// of the client in place of this one's.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sandbox/SandboxServer.h"

namespace {

// Runs the program to its end, its output dropped, and answers its CPU seconds
// (negative when it did not exit with `expected`). Spawned without copying this
// process's memory (posix_spawn shares it until the exec), so that what is counted
// is the program's start and not the copy of the benchmark's page tables.
double childCpuSeconds(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                       int expected = 0) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The given variables first: the first of a name is the one read.
  std::vector<char*> environment;
  for (const auto& e : env) environment.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e; ++e) environment.push_back(*e);
  environment.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  pid_t pid = 0;
  int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environment.data());
  ::posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (spawned != 0 || ::wait4(pid, &status, 0, &usage) != pid) return -1;
  double seconds =
      usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return WIFEXITED(status) && WEXITSTATUS(status) == expected ? seconds : -1;
}

const std::string& cli() {
  static const std::string path =
      std::getenv("TAVELO_BENCH_CLI") ? std::getenv("TAVELO_BENCH_CLI") : TAVELO_CLI;
  return path;
}

// The shared objects the dynamic loader maps for the command, however they come
// (needed by the program or a library, or opened on the way); -1 when it cannot tell.
int sharedObjectsLoaded(const std::vector<std::string>& argv, int expected) {
  auto log = std::filesystem::temp_directory_path() / ("tavelo-bench-ld-" + std::to_string(::getpid()));
  if (childCpuSeconds(argv, {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + log.string()}, expected) < 0) return -1;
  // The loader writes its report to LOG.PID.
  int count = -1;
  for (const auto& entry : std::filesystem::directory_iterator(log.parent_path())) {
    if (entry.path().filename().string().rfind(log.filename().string() + ".", 0) != 0) continue;
    std::ifstream in(entry.path());
    count = 0;
    for (std::string line; std::getline(in, line);)
      if (line.find("generating link map") != std::string::npos) ++count;
    std::filesystem::remove(entry.path());
  }
  return count;
}

// The sandbox and a data folder in which the demo user is signed in.
struct World {
  std::filesystem::path home;
  std::unique_ptr<sandbox::SandboxServer> server;
  std::vector<std::string> env = {"TAVELO_CONSUMER_KEY=bench-key", "TAVELO_CONSUMER_SECRET=bench-secret"};

  World() {
    home = std::filesystem::temp_directory_path() / ("tavelo-bench-startup-" + std::to_string(::getpid()));
    sandbox::SandboxServer::Options options;
    options.consumers = {{"bench-key", "bench-secret"}};
    server = std::make_unique<sandbox::SandboxServer>(options);
    if (!server->start() || childCpuSeconds(command({"login", "demo@tavelo.test", "tavelo123"}), env) < 0) {
      std::fprintf(stderr, "startup: the demo user cannot sign in\n");
      std::abort();
    }
  }
  ~World() {
    server->stop();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  std::vector<std::string> command(std::vector<std::string> args) const {
    std::vector<std::string> argv = {cli(), "--home", home.string(), "--api-host", server->baseUrl()};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
};

World& world() {
  static World w;
  return w;
}

void run(benchmark::State& state, const std::vector<std::string>& argv, const std::vector<std::string>& env,
         int expected = 0) {
  for (auto _ : state) {
    double seconds = childCpuSeconds(argv, env, expected);
    if (seconds < 0) {
      state.SkipWithError("the command failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_EmptyProcess(benchmark::State& state) { run(state, {"/bin/true"}, {}); }
// The usage text, with the status of a command line it does not take.
void BM_Help(benchmark::State& state) {
  run(state, {cli(), "--help"}, {}, 2);
  state.counters["shared_objects"] = sharedObjectsLoaded({cli(), "--help"}, 2);
}
void BM_HeadlessFriends(benchmark::State& state) { run(state, world().command({"friends"}), world().env); }

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maximum(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

}  // namespace

#define TAVELO_STARTUP_BENCHMARK(name)    \
  BENCHMARK(name)                         \
      ->UseManualTime()                   \
      ->Unit(benchmark::kMillisecond)     \
      ->Iterations(1)                     \
      ->Repetitions(21)                   \
      ->ComputeStatistics("min", minimum) \
      ->ComputeStatistics("max", maximum) \
      ->ReportAggregatesOnly(true)

TAVELO_STARTUP_BENCHMARK(BM_EmptyProcess);
TAVELO_STARTUP_BENCHMARK(BM_Help);
TAVELO_STARTUP_BENCHMARK(BM_HeadlessFriends);

BENCHMARK_MAIN();
