#pragma once

// The demo user signed in against an in-process sandbox on loopback, with a data
// folder of its own under the temporary folder, for benchmarks that go over HTTP.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/ZAConfigs.h"
#include "platform/base/Paths.h"
#include "sandbox/SandboxServer.h"

namespace bench_support {

struct SandboxWorld {
  static constexpr std::int64_t kDemoUid = 10001;
  std::filesystem::path home;
  std::unique_ptr<sandbox::SandboxServer> server;

  explicit SandboxWorld(const std::string& folder) {
    home = std::filesystem::temp_directory_path() / (folder + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    base::Paths::setDataDirOverride(home);
    sandbox::SandboxServer::Options options;
    options.consumers = {{"bench-key", "bench-secret"}};
    server = std::make_unique<sandbox::SandboxServer>(options);
    if (!server->start()) std::abort();
    auto& configs = ZAConfigs::sharedInstance();
    configs.setApiHostStr(server->baseUrl());
    configs.setConsumerKey("bench-key");
    configs.setConsumerSecret("bench-secret");
    auto token = server->database().issueToken(kDemoUid);
    configs.setupOAuthSuccesWithToken(token.token, token.secret, std::to_string(kDemoUid));
  }
  ~SandboxWorld() {
    server->stop();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
};

}  // namespace bench_support
