// `tavelo login` and the checks every command makes first (the API host, the data
// folder's lock), as a user runs them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommandTestSupport.h"
#include "platform/base/DataFolderLock.h"
#include "sandbox/SandboxServer.h"
#include "support/Command.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

namespace {

// These tests run sign-in and the early checks against good, failing and malformed hosts. The
// fixture starts a sandbox but signs nobody in, and its helper takes the host with every call so
// that a test can aim one data folder at different servers. Exit code 1 stands for a command that
// failed while running and 2 for an API host that was refused; the text on standard error tells
// the cases apart.
class LoginCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<sandbox::SandboxServer>(command_test::sandboxOptions());
    ASSERT_TRUE(server_->start());
  }
  testing_support::CommandResult tavelo(const std::string& host, std::vector<std::string> args,
                                        const std::string& input = {}) {
    return command_test::tavelo(home_.path(), host, std::move(args), input);
  }
  testing_support::TempDir home_;
  std::unique_ptr<sandbox::SandboxServer> server_;
};

TEST_F(LoginCommandTest, ThePasswordLeftOutIsReadFromStandardInput) {
  // The helper's default input is empty, so there is no password to read and the command must fail
  // instead of waiting for one.
  auto none = tavelo(server_->baseUrl(), {"login", "demo@tavelo.test"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("no password given"), std::string::npos) << none.err;

  // The line break that ends the piped line must not count as part of the password, or the sandbox
  // would refuse it.
  auto piped = tavelo(server_->baseUrl(), {"login", "demo@tavelo.test"}, "tavelo123\n");
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.out, "10001\n");
}

TEST_F(LoginCommandTest, ASessionThatCannotBeSavedFailsTheCommand) {
  // The key file of the credential store is a symlink, which the store never follows.
  std::filesystem::create_symlink(home_ / "elsewhere", home_ / "credentials.key");
  // The account and password are right and the sandbox is up, so saving is the step that fails.
  // The user id must not be printed, as a caller would take it for success.
  auto login = tavelo(server_->baseUrl(), {"login", "demo@tavelo.test", "tavelo123"});
  EXPECT_EQ(login.exitCode, 1);
  EXPECT_NE(login.err.find("the session could not be saved"), std::string::npos) << login.err;
  EXPECT_EQ(login.out, "");
  // A new process looks at the same folder: the failed sign-in must not have left a session
  // behind.
  auto after = tavelo(server_->baseUrl(), {"friends"});
  EXPECT_NE(after.err.find("nobody is signed in"), std::string::npos) << after.err;
}

TEST_F(LoginCommandTest, EachFailureOfTheServerHasItsOwnMessage) {
  testing_support::LocalHttpServer broken, portal;
  broken.Post("/oauth/access_token.json", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("<html>Internal Server Error</html>", "text/html");
  });
  // No status is set here, so httplib sends 200 and the body alone has to show that this is no
  // sign-in answer.
  portal.Post("/oauth/access_token.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>Welcome to the hotel network</html>", "text/html");
  });
  broken.start();
  portal.start();
  // The third host is a loopback port where no server is expected, so the connection itself fails,
  // and the message has to name the address tried.
  const std::pair<std::string, std::string> cases[] = {
      {broken.url(""), "answered HTTP 500 instead of signing in"},
      {portal.url(""), "gave an answer that is not a sign-in answer"},
      {"http://127.0.0.1:1", "当前网络不可用 (the server at http://127.0.0.1:1 could not be reached)"},
  };
  for (const auto& [host, message] : cases) {
    auto login = tavelo(host, {"login", "demo@tavelo.test", "tavelo123"});
    EXPECT_EQ(login.exitCode, 1) << host;
    EXPECT_NE(login.err.find(message), std::string::npos) << host << ": " << login.err;
  }
}

TEST_F(LoginCommandTest, TheApiHostIsCheckedWithTheReason) {
  // Each reason is a part of the expected message, so the wording around it may change. The port
  // 99999, for example, is a number but lies above 65535, while a colon with nothing after it has
  // a message of its own.
  const std::pair<std::string, std::string> refused[] = {
      {"", "is empty"},
      {"127.0.0.1:8080", "needs http:// or https://"},
      {"ftp://example.org", "must be an http or https URL"},
      {"http://example.org/api", "takes no path"},
      {"http://example.org?x=1", "takes no query or fragment"},
      {"http://example.org#top", "takes no query or fragment"},
      {"http://[::1:8080", "no closing ']'"},
      {"http://example.org:99999", "from 1 to 65535"},
      {"http://example.org:", "port of the API host is empty"},
      {"http://user:pw@example.org", "no user name or password"},
      {"http://exa mple.org", "a space"},
      {"http://", "no host name"},
  };
  for (const auto& [host, reason] : refused) {
    // Nobody is signed in here, which alone would end `friends` with exit code 1. Getting 2 shows
    // that the host is checked before the session.
    auto r = tavelo(host, {"friends"});
    EXPECT_EQ(r.exitCode, 2) << host;
    EXPECT_NE(r.err.find(reason), std::string::npos) << host << ": " << r.err;
  }
  // Scheme case and trailing slashes do not matter; the host is stored in one form.
  std::string upper = "HTTP" + server_->baseUrl().substr(4) + "//";
  auto login = tavelo(upper, {"login", "demo@tavelo.test", "tavelo123"});
  EXPECT_EQ(login.exitCode, 0) << login.err;
}

TEST_F(LoginCommandTest, ASecondClientOnTheDataFolderIsRefused) {
  // The test process itself plays the first client: it holds the folder's lock while the command
  // runs as a second process.
  auto held = base::DataFolderLock::acquire(home_.path());
  ASSERT_TRUE(held.lock);
  auto second = tavelo(server_->baseUrl(), {"login", "demo@tavelo.test", "tavelo123"});
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_NE(second.err.find("the client is already running on the data folder"), std::string::npos)
      << second.err;
  EXPECT_FALSE(std::filesystem::exists(home_ / "Preferences.plist"));  // nothing was touched
  // Dropping the lock is the one thing that changes before the same command is run again, so its
  // success shows that the lock was what stopped it.
  held.lock.reset();
  EXPECT_EQ(tavelo(server_->baseUrl(), {"login", "demo@tavelo.test", "tavelo123"}).exitCode, 0);
}

}  // namespace
