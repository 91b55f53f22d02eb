#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct CommandResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
  bool timedOut = false;  // killed when the time-out passed
};

// Runs a program to its end with the given arguments and extra environment
// variables, and returns its exit status and what it printed. Its standard input is
// `input` (up to a pipe's buffer, 64 KiB), empty when none is given. A program still
// running after `timeoutSeconds` (when positive) is killed.
CommandResult runCommand(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         const std::string& input = {}, double timeoutSeconds = 0);

}  // namespace testing_support
