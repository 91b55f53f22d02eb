#pragma once

// The driver's command tests: a sandbox that signs for the consumer pair the
// driver is given, and the driver run on a data folder against a host.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/SandboxServer.h"
#include "support/Command.h"

namespace command_test {

inline const std::vector<std::pair<std::string, std::string>> kConsumer = {
    {"TAVELO_CONSUMER_KEY", "cli-key"}, {"TAVELO_CONSUMER_SECRET", "cli-secret"}};

inline sandbox::SandboxServer::Options sandboxOptions() {
  sandbox::SandboxServer::Options options;
  options.consumers = {{"cli-key", "cli-secret"}};
  return options;
}

// `tavelo --home HOME --api-host HOST ARGS...` with the consumer pair; a run still
// going after `timeoutSeconds` (when positive) is killed.
inline testing_support::CommandResult tavelo(const std::filesystem::path& home, const std::string& host,
                                             std::vector<std::string> args, const std::string& input = {},
                                             double timeoutSeconds = 0) {
  args.insert(args.begin(), {"--home", home.string(), "--api-host", host});
  return testing_support::runCommand(TAVELO_CLI, args, kConsumer, input, timeoutSeconds);
}

}  // namespace command_test
