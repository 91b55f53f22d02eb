#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct CommandResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs a program to its end with the given arguments and extra environment
// variables, and returns its exit status and what it printed.
CommandResult runCommand(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace testing_support
