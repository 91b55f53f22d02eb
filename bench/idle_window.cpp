// The shipped client left alone in its window, measured in its own process as a
// person runs it: `tavelo --home DIR --api-host URL` on $DISPLAY (else on a virtual
// display of its own), signed in beforehand with `tavelo login`, so that the window
// rests on the home feed (the banner turns its page every few seconds). The sandbox
// serves it from this process; its work is not counted.
//   BM_IdleWindow  after TAVELO_IDLE_WARMUP (18) s of start-up, first answers and
//                  the banner's first turns, TAVELO_IDLE_WINDOWS (3) windows of
//                  10 s one after another: cpu_ms is the client's CPU time (every
//                  thread, from the kernel's scheduler accounting) per window,
//                  median, with cpu_ms_min, cpu_ms_max and cpu_ms_mean, and
//                  wakeups, how often its threads slept and woke (median).
//                  Goal: at most 30 ms. Then the window is taken off the screen
//                  (unmapped, as a window manager hides or minimises it) and
//                  hidden_cpu_ms and hidden_wakeups are those of the next 10 s:
//                  what is left when no frame is drawn.
// TAVELO_BENCH_CLI runs another build of the client in place of this one's.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Interleaved.h"
#include "Processes.h"
#include "platform/base/Paths.h"
#include "sandbox/DemoWorld.h"

namespace {

using namespace bench_processes;

// A command's first line of output.
std::string firstLine(const std::string& command) {
  std::string line;
  if (FILE* f = ::popen(command.c_str(), "r")) {
    char buffer[256];
    if (std::fgets(buffer, sizeof buffer, f)) line = buffer;
    ::pclose(f);
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// The CPU time of the process's threads, to the nanosecond (the kernel's
// scheduler accounting; user and system time come in 10 ms ticks). A thread that
// ends between two readings takes its time with it; an idle client starts none.
double processCpuSeconds(pid_t pid) {
  std::error_code ec;
  double total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    double nanoseconds = 0;
    if (in >> nanoseconds) total += nanoseconds / 1e9;
  }
  return ec ? -1 : total;
}

// How often the process's threads went to sleep and were woken since they began.
double processWakeups(pid_t pid) {
  std::error_code ec;
  double total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atof(line.c_str() + 24);
  }
  return total;
}

// A virtual display when there is none; its process ends with the benchmark.
pid_t startVirtualDisplay() {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  std::vector<std::string> args = {
      "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x1000x24", "-nolisten", "tcp"};
  auto argv = pointers(args);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (pid > 0 && ::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    return -1;
  }
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

double seconds(const char* variable, double fallback) {
  const char* v = std::getenv(variable);
  return v && std::atof(v) > 0 ? std::atof(v) : fallback;
}

void BM_IdleWindow(benchmark::State& state) {
  Ended xvfb{std::getenv("DISPLAY") ? 0 : startVirtualDisplay()};
  if (xvfb.pid < 0) {
    state.SkipWithError("no display and no virtual display");
    return;
  }
  // The sandbox signs for the consumer pairs of the bundle's hosts table, as the
  // client reads it.
  auto server = clientSandbox();
  if (!server) {
    state.SkipWithError("the sandbox did not start");
    return;
  }
  const RunFolder folder("tavelo-bench-idle");
  const auto& home = folder.path;
  const char* other = std::getenv("TAVELO_BENCH_CLI");
  std::vector<std::string> client = {other ? other : TAVELO_CLI, "--home", home.string(), "--api-host",
                                     server->baseUrl()};
  auto with = [&](std::vector<std::string> more) {
    auto args = client;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  if (exitStatus(spawn(with({"login", sandbox::DemoWorld::kDemoAccount, sandbox::DemoWorld::kPassword}))) !=
      0) {
    state.SkipWithError("the demo user cannot sign in");
    return;
  }
  const int windows = static_cast<int>(seconds("TAVELO_IDLE_WINDOWS", 3));
  const double warmup = seconds("TAVELO_IDLE_WARMUP", 18);
  std::vector<double> cpu, wakeups;
  double hidden = 0, hiddenWakeups = 0;
  for (auto _ : state) {
    Ended app{spawn(client)};
    std::string window;
    for (int i = 0; i < 300 && window.empty(); ++i) {
      window = firstLine("xdotool search --onlyvisible --pid " + std::to_string(app.pid) + " 2>/dev/null");
      if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (window.empty()) {
      state.SkipWithError("the client's window did not show");
      break;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(warmup));
    for (int i = 0; i < windows; ++i) {
      double before = processCpuSeconds(app.pid), sleeps = processWakeups(app.pid);
      std::this_thread::sleep_for(std::chrono::seconds(10));
      cpu.push_back((processCpuSeconds(app.pid) - before) * 1000);
      wakeups.push_back(processWakeups(app.pid) - sleeps);
      std::fprintf(stderr, "idle window %d: cpu %.1f ms, %g wake-ups\n", i + 1, cpu.back(), wakeups.back());
    }
    if (exitStatus(spawn({"xdotool", "windowunmap", "--sync", window})) != 0) {
      state.SkipWithError("the window could not be taken off the screen");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    double before = processCpuSeconds(app.pid), sleeps = processWakeups(app.pid);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    hidden = (processCpuSeconds(app.pid) - before) * 1000;
    hiddenWakeups = processWakeups(app.pid) - sleeps;
    std::fprintf(stderr, "hidden window: cpu %.1f ms, %g wake-ups\n", hidden, hiddenWakeups);
    state.SetIterationTime(10.0 * (windows + 1));
  }
  if (!cpu.empty()) {
    double sum = 0;
    for (double c : cpu) sum += c;
    state.counters["cpu_ms"] = bench_support::median(cpu);
    state.counters["cpu_ms_min"] = bench_support::quantile(cpu, 0);
    state.counters["cpu_ms_max"] = bench_support::quantile(cpu, 1);
    state.counters["cpu_ms_mean"] = sum / static_cast<double>(cpu.size());
    state.counters["wakeups"] = bench_support::median(wakeups);
    state.counters["hidden_cpu_ms"] = hidden;
    state.counters["hidden_wakeups"] = hiddenWakeups;
  }
}

}  // namespace

BENCHMARK(BM_IdleWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_MAIN();
