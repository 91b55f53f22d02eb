// `tavelo friends` as a user runs it: a separate process, a data folder of its own
// and the sandbox on loopback.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "sandbox/SandboxServer.h"
#include "support/Command.h"
#include "support/TempDir.h"

namespace {

// These tests sign in, list friends and then stop the sandbox, to compare what the driver does
// with the host up and with it gone. The sandbox runs inside the test process while each command
// is a new process, so a session or a cached list has to pass from one command to the next through
// the data folder, here one TempDir per test. The base URL is copied before the stop because the
// later runs still need it.
std::unique_ptr<sandbox::SandboxServer> startSandbox() {
  auto server = std::make_unique<sandbox::SandboxServer>(command_test::sandboxOptions());
  if (!server->start()) return nullptr;
  return server;
}

testing_support::CommandResult tavelo(const testing_support::TempDir& home, const std::string& host,
                                      std::vector<std::string> args) {
  return command_test::tavelo(home.path(), host, std::move(args));
}

TEST(FriendsCommand, PrintsTheListThenTheCacheWhenTheHostIsGone) {
  testing_support::TempDir home;
  auto server = startSandbox();
  ASSERT_TRUE(server);
  const std::string host = server->baseUrl();

  auto login = tavelo(home, host, {"login", "demo@tavelo.test", "tavelo123"});
  ASSERT_EQ(login.exitCode, 0) << login.err;
  EXPECT_EQ(login.out, "10001\n");

  auto live = tavelo(home, host, {"friends"});
  ASSERT_EQ(live.exitCode, 0) << live.err;
  // Each line is looked for separately, so neither the order of the friends nor extra lines
  // matter.
  for (const char* line :
       {"10002\t张伟\t0\n", "10003\t王芳\t0\n", "10004\t李娜\t0\n", "10005\t刘洋\t0\n", "10006\t陈静\t0\n"})
    EXPECT_NE(live.out.find(line), std::string::npos) << line << " missing from:\n" << live.out;
  EXPECT_EQ(live.err, "");

  server->stop();
  auto offline = tavelo(home, host, {"friends"});
  EXPECT_EQ(offline.exitCode, 0) << offline.err;
  // The offline output must match byte for byte; the word that the list is cached goes to standard
  // error, which was empty in the live run.
  EXPECT_EQ(offline.out, live.out);
  EXPECT_NE(offline.err.find("cached"), std::string::npos) << offline.err;
}

TEST(FriendsCommand, FailsClearlyWithoutSessionOrCache) {
  testing_support::TempDir home;
  // No sandbox runs yet, so the missing session has to be what is reported, not the unreachable
  // host.
  auto signedOut = tavelo(home, "http://127.0.0.1:9", {"friends"});
  EXPECT_EQ(signedOut.exitCode, 1);
  EXPECT_NE(signedOut.err.find("nobody is signed in"), std::string::npos) << signedOut.err;

  // Signed in, but the host went away before any list was cached.
  auto server = startSandbox();
  ASSERT_TRUE(server);
  const std::string host = server->baseUrl();
  // Only the sign-in runs before the stop; a `friends` run here would fill the cache and spoil the
  // case.
  ASSERT_EQ(tavelo(home, host, {"login", "demo@tavelo.test", "tavelo123"}).exitCode, 0);
  server->stop();
  auto noCache = tavelo(home, host, {"friends"});
  EXPECT_EQ(noCache.exitCode, 1);
  EXPECT_NE(noCache.err.find("no friend list is cached"), std::string::npos) << noCache.err;
  EXPECT_EQ(noCache.out, "");
}

}  // namespace
