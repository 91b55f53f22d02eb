// The memory of the shipped client walking every screen, measured from outside as
// a person's system sees it: `tavelo shots` against the demo world of a sandbox in
// this process (its memory not counted), the client's own resident size read from
// /proc every 50 ms.
//   BM_WalkPeak  peak_mb: the client's high-water mark (VmHWM) over the walk. Goal:
//                at most 200 MB. home_mb: resident on the home feed, the walk's
//                first screen after signing in; end_mb: resident after the last
//                step, every screen before it left (a left screen gives back what
//                it took, so end_mb stays near home_mb). web_peak_mb: the largest
//                of the web engine's own processes (the page's content, its
//                compositing and media), which are not the client's.
// TAVELO_BENCH_CLI runs another build of the client in place of this one's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Processes.h"
#include "platform/base/Paths.h"
#include "sandbox/DemoWorld.h"

namespace {

using namespace bench_processes;

// A field of a process's status in MB; 0 when it is gone.
double statusMB(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string name = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name, 0) == 0) return std::atof(line.c_str() + name.size()) / 1024;
  return 0;
}

// The processes the given one started, and theirs.
void descendants(pid_t pid, std::vector<pid_t>& out) {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream children(task.path() / "children");
    for (pid_t child; children >> child;) {
      out.push_back(child);
      descendants(child, out);
    }
  }
}

void BM_WalkPeak(benchmark::State& state) {
  auto server = clientSandbox();
  if (!server) {
    state.SkipWithError("the sandbox did not start");
    return;
  }
  const RunFolder folder("tavelo-bench-walk");
  const auto& work = folder.path;
  const auto shots = work / "shots";
  // The album pickers' photos, as on a person's disk.
  ::setenv("XDG_PICTURES_DIR", (std::filesystem::path(TAVELO_SOURCE_DIR) / "tests/fixtures/pictures").c_str(),
           1);
  const char* other = std::getenv("TAVELO_BENCH_CLI");
  double peak = 0, home = 0, end = 0, webPeak = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(work);
    Ended walk{spawn({other ? other : TAVELO_CLI, "--home", (work / "home").string(), "--api-host",
                      server->baseUrl(), "shots", "--out", shots.string(), "--account",
                      sandbox::DemoWorld::kDemoAccount, "--password", sandbox::DemoWorld::kPassword})};
    if (walk.pid < 0) {
      state.SkipWithError("the client did not start");
      break;
    }
    const auto started = std::chrono::steady_clock::now();
    while (true) {
      const double hwm = statusMB(walk.pid, "VmHWM"), rss = statusMB(walk.pid, "VmRSS");
      if (hwm > 0) {
        peak = hwm;
        end = rss;
      }
      if (home == 0 && std::filesystem::exists(shots / "09-home.png")) home = rss;
      std::vector<pid_t> engine;
      descendants(walk.pid, engine);
      for (pid_t p : engine) webPeak = std::max(webPeak, statusMB(p, "VmHWM"));
      int status = 0;
      if (::waitpid(walk.pid, &status, WNOHANG) == walk.pid) {
        walk.pid = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the walk failed");
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  state.counters["peak_mb"] = peak;
  state.counters["home_mb"] = home;
  state.counters["end_mb"] = end;
  state.counters["web_peak_mb"] = webPeak;
}

}  // namespace

BENCHMARK(BM_WalkPeak)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_MAIN();
