#pragma once

// Crash tests: the test binary starts itself again as a child that runs one test
// (a gtest filter) with the parent's environment and some variables more, reports
// what it does on standard output line by line, and is killed with SIGKILL at a
// moment the parent picks.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// When to kill the child: `delayMs` after it starts (while it loads), or after it
// reported "ready"; or, with `line`, `delayMs` after it printed a line starting with
// it (at once for 0, never when it never prints one). A negative delay lets it run to
// its end.
struct KillPlan {
  bool beforeReady = false;
  int delayMs = -1;
  std::string line;
};

struct ChildRun {
  std::vector<std::string> lines;  // its report lines; "timeout" when it never reported in
  bool killed = false;             // by plan
};

// Runs the child; `isReport` picks its report lines from everything it prints (the
// test framework's own output is not). A child that runs longer than two minutes is
// killed and its run ends with "timeout".
ChildRun runChild(const std::string& gtestFilter, const std::map<std::string, std::string>& vars,
                  const KillPlan& plan, const std::function<bool(const std::string&)>& isReport);

// Writes a report line in one write, so that a kill right after it cannot cut it.
void say(const std::string& line);

// The variable's value, or "".
std::string env(const char* name);

}  // namespace testing_support
