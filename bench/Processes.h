#pragma once

// Programs a benchmark starts and measures from outside: the shipped client as a
// person runs it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Paths.h"
#include "sandbox/HostsTable.h"
#include "sandbox/SandboxServer.h"

extern char** environ;

namespace bench_processes {

inline std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Starts a program with its output dropped; answers its pid, or -1.
inline pid_t spawn(std::vector<std::string> args) {
  auto argv = pointers(args);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  ::posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline int exitStatus(pid_t pid) {
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends a process this benchmark started, however the benchmark leaves.
struct Ended {
  pid_t pid = -1;
  ~Ended() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

// The sandbox in this process, signing for the consumer pairs of the bundle's hosts
// table as the shipped client reads it; null when it cannot start.
inline std::unique_ptr<sandbox::SandboxServer> clientSandbox() {
  sandbox::SandboxServer::Options options;
  options.consumers = sandbox::hostsTableConsumers(base::Paths::resourcesDir() / "ApiHosts.plist")
                          .value_or(options.consumers);
  auto server = std::make_unique<sandbox::SandboxServer>(options);
  if (!server->start()) return nullptr;
  return server;
}

// A folder of the system's temporary folder for a run, removed with the object.
struct RunFolder {
  std::filesystem::path path;
  explicit RunFolder(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {}
  ~RunFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace bench_processes
