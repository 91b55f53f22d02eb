// Two clients chatting through the sandbox with the driver's chat commands: two
// processes, two data folders, the sandbox on loopback.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommandTestSupport.h"
#include "sandbox/SandboxServer.h"
#include "support/Command.h"
#include "support/HostileFiles.h"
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

TEST(ChatCommand, ListenKeepsEveryMessageThroughAnotherProcesssLockAndADamagedStore) {
  sandbox::SandboxServer server(command_test::sandboxOptions());
  ASSERT_TRUE(server.start());
  const std::string host = server.baseUrl();
  testing_support::TempDir demo, peer;
  ASSERT_EQ(tavelo(demo, host, {"login", "demo@tavelo.test", "tavelo123"}).exitCode, 0);
  ASSERT_EQ(tavelo(peer, host, {"login", "peer@tavelo.test", "tavelo123"}).exitCode, 0);
  const auto store = peer.path() / "Documents" / "chatdbs" / "__chat_10007.db";
  ASSERT_EQ(tavelo(peer, host, {"chat", "history", "10001"}).out, "");  // the store is made
  ASSERT_TRUE(std::filesystem::exists(store));

  // Another process holds the store's lock while three messages come: none is shown,
  // none is marked read, and the listener says why.
  ASSERT_EQ(tavelo(demo, host, {"chat", "send", "10007", "一", "二", "三"}).exitCode, 0);
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto locked = tavelo(peer, host, {"chat", "listen", "--timeout", "3"});
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(locked.out, "");
    EXPECT_NE(locked.err.find("cannot be stored now"), std::string::npos) << locked.err;
  }
  // The lock gone, the server offers them again; they are kept and shown.
  auto after = tavelo(peer, host, {"chat", "listen", "--count", "3", "--timeout", "30"});
  EXPECT_EQ(after.out, "10001\t一\n10001\t二\n10001\t三\n") << after.err;

  // The store damaged between two runs: set aside, a new one made, nothing lost.
  ASSERT_TRUE(testing_support::damageDatabase(store, testing_support::DatabaseDamage::LaterPagesOverwritten));
  ASSERT_EQ(tavelo(demo, host, {"chat", "send", "10007", "四", "五"}).exitCode, 0);
  auto damaged = tavelo(peer, host, {"chat", "listen", "--count", "2", "--timeout", "30"});
  EXPECT_EQ(damaged.out, "10001\t四\n10001\t五\n") << damaged.err;
  EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
  EXPECT_EQ(tavelo(peer, host, {"chat", "history", "10001"}).out, "10001\t四\n10001\t五\n");
  EXPECT_TRUE(std::filesystem::exists(store.parent_path() / "damaged" / store.filename()));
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
