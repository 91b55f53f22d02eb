#pragma once

// The demo user signed in against a sandbox on loopback, with a data folder of its
// own under the temporary folder, for benchmarks that go over HTTP. The sandbox runs
// in this process, or in a child of its own when the benchmark measures the
// process's memory (the server's threads and their heaps are not the client's).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZAConfigs.h"
#include "core/ZEEngine.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "sandbox/SandboxServer.h"

namespace bench_support {

struct SandboxWorld {
  static constexpr std::int64_t kDemoUid = 10001;
  enum class Server { InProcess, ChildProcess };
  std::filesystem::path home;
  std::unique_ptr<sandbox::SandboxServer> server;  // in process only
  pid_t child = -1;
  int keepAlive = -1;  // the child serves until this end closes

  // ChildProcess forks before anything has started a thread.
  explicit SandboxWorld(const std::string& folder, Server where = Server::InProcess) {
    home = std::filesystem::temp_directory_path() / (folder + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    base::Paths::setDataDirOverride(home);
    std::string baseUrl, token, secret;
    if (where == Server::InProcess) {
      server = startServer();
      baseUrl = server->baseUrl();
      auto row = server->database().issueToken(kDemoUid);
      token = row.token;
      secret = row.secret;
    } else {
      std::istringstream answer(startChild());
      if (!(answer >> baseUrl >> token >> secret)) std::abort();
    }
    auto& configs = ZAConfigs::sharedInstance();
    configs.setApiHostStr(baseUrl);
    configs.setConsumerKey("bench-key");
    configs.setConsumerSecret("bench-secret");
    configs.setupOAuthSuccesWithToken(token, secret, std::to_string(kDemoUid));
  }
  ~SandboxWorld() {
    if (server) server->stop();
    if (child > 0) {
      ::close(keepAlive);
      ::waitpid(child, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }

 private:
  static std::unique_ptr<sandbox::SandboxServer> startServer() {
    sandbox::SandboxServer::Options options;
    options.consumers = {{"bench-key", "bench-secret"}};
    auto started = std::make_unique<sandbox::SandboxServer>(options);
    if (!started->start()) std::abort();
    return started;
  }

  // Starts the server in a child; answers "<base url> <token> <secret>".
  std::string startChild() {
    int toParent[2], toChild[2];
    if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) std::abort();
    child = ::fork();
    if (child < 0) std::abort();
    if (child == 0) {
      ::close(toParent[0]);
      ::close(toChild[1]);
      auto served = startServer();
      auto row = served->database().issueToken(kDemoUid);
      std::string line = served->baseUrl() + " " + row.token + " " + row.secret + "\n";
      if (::write(toParent[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(1);
      ::close(toParent[1]);
      char byte;
      while (::read(toChild[0], &byte, 1) > 0) {
      }
      served->stop();
      ::_exit(0);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    keepAlive = toChild[1];
    std::string answer;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(toParent[0], buffer, sizeof buffer)) > 0)
      answer.append(buffer, static_cast<std::size_t>(n));
    ::close(toParent[0]);
    return answer;
  }
};

// The folder goes at exit, when the main loop and the engine may already be gone.
inline void removeAtExit(const std::filesystem::path& folder) {
  static auto& folders = *new std::vector<std::filesystem::path>;
  if (folders.empty())
    std::atexit([] {
      for (const auto& f : folders) {
        std::error_code ec;
        std::filesystem::remove_all(f, ec);
      }
    });
  folders.push_back(folder);
}

// Runs the main loop until the event, however long a loaded machine takes over it.
inline void waitFor(const std::function<bool()>& happened) {
  while (!happened()) base::RunLoop::main().runOnce(0.1);
}

// A port on loopback where nothing listens: every request fails at once.
inline constexpr const char* kClosedHost = "http://127.0.0.1:1";

// The demo user signed in to the closed host, with a data folder of its own under
// the temporary folder (removed at exit) and only errors logged: for benchmarks that
// must not leave the machine. As at start-up, the upload queue hears how its uploads
// end (without it the first upload stays running for good and nothing after it starts).
inline std::filesystem::path signInToClosedHost(const std::string& folder) {
  auto home = std::filesystem::temp_directory_path() / (folder + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  base::Paths::setDataDirOverride(home);
  base::Log::setLevel(base::Log::Level::Error);
  ZEEngine::installSessionProviders();
  ZEUploadQueueItemsManager::installHandlers();
  auto& configs = ZAConfigs::sharedInstance();
  configs.setApiHostStr(kClosedHost);
  configs.setConsumerKey("bench-key");
  configs.setConsumerSecret("bench-secret");
  configs.setupOAuthSuccesWithToken("bench-token", "bench-secret", "10001");
  if (configs.apiHostStr() != kClosedHost) std::abort();
  removeAtExit(home);
  return home;
}

}  // namespace bench_support
