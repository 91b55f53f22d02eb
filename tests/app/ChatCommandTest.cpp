// Two clients chatting through the sandbox with the driver's chat commands: two
// processes, two data folders, the sandbox on loopback.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommandTestSupport.h"
#include "sandbox/SandboxServer.h"
#include "support/Command.h"
#include "support/TempDir.h"

namespace {

testing_support::CommandResult tavelo(const testing_support::TempDir& home, const std::string& host,
                                      std::vector<std::string> args, double timeout = 120) {
  return command_test::tavelo(home.path(), host, std::move(args), {}, timeout);
}

TEST(ChatCommand, MessagesSentBackToBackArriveOnceInOrderAcrossARestartedListener) {
  sandbox::SandboxServer server(command_test::sandboxOptions());
  ASSERT_TRUE(server.start());
  const std::string host = server.baseUrl();
  testing_support::TempDir demo, peer;
  ASSERT_EQ(tavelo(demo, host, {"login", "demo@tavelo.test", "tavelo123"}).exitCode, 0);
  ASSERT_EQ(tavelo(peer, host, {"login", "peer@tavelo.test", "tavelo123"}).exitCode, 0);
  auto who = tavelo(peer, host, {"whoami"});
  EXPECT_EQ(who.out, "10007\t周小北\n") << who.err;

  std::vector<std::string> send = {"chat", "send", "10007"};
  std::string expected;
  for (int i = 1; i <= 20; ++i) {
    send.push_back("第" + std::to_string(i) + "条 & #");
    expected += "10001\t第" + std::to_string(i) + "条 & #\n";
  }
  // The first listener is killed after a few seconds, wherever it is by then; the
  // second one must print exactly what the first did not.
  testing_support::CommandResult first;
  std::thread listener([&] { first = tavelo(peer, host, {"chat", "listen", "--count", "1000"}, 4); });
  auto sent = tavelo(demo, host, send);
  listener.join();
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  EXPECT_TRUE(first.timedOut);
  const auto printed = static_cast<int>(std::count(first.out.begin(), first.out.end(), '\n'));
  auto second = tavelo(
      peer, host,
      printed < 20 ? std::vector<std::string>{"chat", "listen", "--count", std::to_string(20 - printed)}
                   : std::vector<std::string>{"chat", "listen", "--timeout", "1"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(first.out + second.out, expected);

  auto history = tavelo(demo, host, {"chat", "history", "10007"});
  EXPECT_EQ(history.out, expected);
  EXPECT_EQ(tavelo(peer, host, {"chat", "history", "10001"}).out, expected);
}

TEST(ChatCommand, NamesEachMessageThatWasNotTaken) {
  sandbox::SandboxServer server(command_test::sandboxOptions());
  ASSERT_TRUE(server.start());
  testing_support::TempDir demo;
  ASSERT_EQ(tavelo(demo, server.baseUrl(), {"login", "demo@tavelo.test", "tavelo123"}).exitCode, 0);
  // Nobody has this id: every message is refused by the server.
  auto sent = tavelo(demo, server.baseUrl(), {"chat", "send", "99999999", "一", "二"});
  EXPECT_EQ(sent.exitCode, 1);
  EXPECT_NE(sent.err.find("message 1 (一)"), std::string::npos) << sent.err;
  EXPECT_NE(sent.err.find("message 2 (二)"), std::string::npos) << sent.err;
  EXPECT_EQ(tavelo(demo, server.baseUrl(), {"chat", "send", "abc", "x"}).exitCode, 2);
}

}  // namespace
