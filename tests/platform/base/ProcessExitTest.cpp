// A process may end while its worker threads are busy: queue workers posting to the
// main loop and to the HTTP transport must not reach objects that exit destroyed.
//
// The parent starts this binary again as a child (ProcessExitChild.Run, which does
// nothing unless asked). The child floods the global queue with work that posts to
// the main loop, the HTTP transport and the preferences, starts a request that the
// server never answers, and returns from its test at once, so the process exits with
// all of it in flight. Every child must end normally and in time; under
// AddressSanitizer a use after free makes it abort (or hang, when the leak check
// meets the report).

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/DispatchQueue.h"
#include "platform/base/HttpClient.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "support/Command.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kChildEnv = "TAVELO_PROCESS_EXIT_CHILD";
constexpr int kTasks = 32;

TEST(ProcessExitChild, Run) {
  const char* home = std::getenv(kChildEnv);
  if (!home) GTEST_SKIP() << "runs only as the exit test's child";
  base::Paths::setDataDirOverride(home);
  // A listening socket that never answers keeps a transfer running.
  int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  auto request =
      base::HttpRequest::requestWithURL("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
  request->startAsynchronous();

  static std::atomic<int> started{0};
  for (int i = 0; i < kTasks; ++i) {
    base::DispatchQueue::global().async([i] {
      ++started;
      for (int k = 0; k < 1000; ++k) {
        base::RunLoop::main().post([] {});
        if (k % 10 == 0) base::HttpClient::shared().post([] {});
        if (k % 100 == 0) (void)base::Preferences::standard().set("k" + std::to_string(i), k);
      }
    });
  }
  while (started == 0) std::this_thread::yield();
}

TEST(ProcessExitTest, WorkInFlightAtExitEndsCleanly) {
  testing_support::TempDir dir;
  for (int round = 0; round < 10; ++round) {
    auto result = testing_support::runCommand("/proc/self/exe",
                                              {"--gtest_filter=ProcessExitChild.Run", "--gtest_brief=1"},
                                              {{kChildEnv, dir.path().string()}}, {}, 60);
    ASSERT_FALSE(result.timedOut) << "round " << round << " hung at exit:\n" << result.err.substr(0, 4000);
    ASSERT_EQ(result.exitCode, 0) << "round " << round << ":\n" << result.err.substr(0, 4000);
  }
  // The queued work ran to its end before the preferences were written at exit.
  auto stored = base::PropertyList::readDictionary(dir.path() / "Preferences.plist");
  ASSERT_TRUE(stored);
  for (int i = 0; i < kTasks; ++i) EXPECT_EQ(stored->get("k" + std::to_string(i)).intValue(), 900) << i;
}

}  // namespace
