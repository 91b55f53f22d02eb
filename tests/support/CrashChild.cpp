/*
 * Runs one test of this same binary in a child process and kills it at a chosen moment. The parent
 * reads the child's standard output through a pipe, splits it into lines and keeps the reports. A
 * single deadline drives the loop: it starts as the two-minute limit or the plan's delay, and the
 * awaited line may replace it. After a kill, reading goes on until the pipe closes, so reports
 * already written still count.
 */
#include "support/CrashChild.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace testing_support {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void say(const std::string& line) {
  std::string out = line + "\n";
  [[maybe_unused]] auto written = ::write(STDOUT_FILENO, out.data(), out.size());
}

ChildRun runChild(const std::string& gtestFilter, const std::map<std::string, std::string>& vars,
                  const KillPlan& plan, const std::function<bool(const std::string&)>& isReport) {
  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.push_back(*e);
  for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  // The link leads to the running binary, whatever name or folder it was started from.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + gtestFilter;
  std::string brief = "--gtest_brief=1";
  char* argv[] = {self.data(), filter.data(), brief.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ChildRun run;
  if (rc != 0) {
    ::close(out[0]);
    return run;
  }
  using Clock = std::chrono::steady_clock;
  auto after = [](int ms) { return Clock::now() + std::chrono::milliseconds(ms); };
  const bool killing = plan.delayMs >= 0;
  const bool onLine = killing && !plan.line.empty();
  // A child that never reports in is killed too, and the run does not count.
  auto deadline = killing && plan.beforeReady ? after(plan.delayMs) : after(120000);
  // True once the deadline is the plan's own, so that passing it counts as a planned kill and not
  // as a time-out.
  bool planned = killing && plan.beforeReady;
  std::string buffer;
  for (;;) {
    if (!run.killed && Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      run.killed = planned;
      if (!planned) run.lines.push_back("timeout");
    }
    // The cast drops part of a millisecond and the added one makes up for it: with 3.7 ms left
    // poll waits 4, not 3, and wakes past the deadline.
    int waitMs =
        run.killed
            ? 1000
            : static_cast<int>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()) +
                  1;
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, std::max(waitMs, 0)) <= 0) continue;
    char chunk[4096];
    ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<std::size_t>(n));
    // An unfinished line stays in the buffer for the next read; one still without its newline when
    // the pipe closes is dropped.
    for (std::size_t nl; (nl = buffer.find('\n')) != std::string::npos;) {
      std::string line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      if (!isReport(line)) continue;
      run.lines.push_back(line);
      // Once a kill is set or done, later reports are kept but cannot set another.
      if (run.killed || planned) continue;
      bool trigger =
          onLine ? line.rfind(plan.line, 0) == 0 : (killing && !plan.beforeReady && line == "ready");
      if (!trigger) continue;
      planned = true;
      if (plan.delayMs == 0) {
        ::kill(pid, SIGKILL);
        run.killed = true;
      } else {
        deadline = after(plan.delayMs);
      }
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return run;
}

}  // namespace testing_support
