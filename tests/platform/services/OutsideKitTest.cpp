/*
 * Checks sign-in, calls, sign-out and the shared instances of OutsideKit, using kits made with a
 * null second argument. Outcomes reach a listener that writes them down as short texts. The tests
 * turn no run loop, so a kit has to report before the call returns.
 */
#include <gtest/gtest.h>

#include "platform/services/OutsideKit.h"

namespace {

using services::OutsideKit;

struct Heard : OutsideKit::Listener {
  std::vector<std::string> events;
  void kitDidLogIn(OutsideKit&) override { events.push_back("in"); }
  void kitDidNotLogIn(OutsideKit&, OutsideKit::Failure f) override {
    // Failures other than NotInstalled all read "not in", so an unexpected one shows up as a
    // different text.
    events.push_back(f == OutsideKit::Failure::NotInstalled ? "not installed" : "not in");
  }
  void kitDidLogOut(OutsideKit&) override { events.push_back("out"); }
  void kitCallFailed(OutsideKit&, const std::string& call, OutsideKit::Failure f) override {
    events.push_back(call + (f == OutsideKit::Failure::NotInstalled ? " not installed" : " failed"));
  }
};

// The product has no kit: every sign-in and call ends with "not installed", and
// the user is told which app is missing.
TEST(OutsideKitTest, PlainKitIsNotInstalledAndSaysSo) {
  auto heard = std::make_shared<Heard>();
  for (auto service : {OutsideKit::Service::QQ, OutsideKit::Service::Weibo, OutsideKit::Service::WeChat}) {
    auto kit = OutsideKit::make(service, nullptr);
    kit->setListener(heard);
    EXPECT_FALSE(kit->isInstalled());
    EXPECT_FALSE(kit->isLoggedIn());
    kit->logIn({"add_share"});
    kit->call("add_topic", base::Dictionary::make());
    EXPECT_FALSE(kit->notInstalledMessage().empty());
  }
  // Each service adds a pair, the sign-in first and then the call, which is prefixed with its
  // name.
  EXPECT_EQ(heard->events, (std::vector<std::string>{"not installed", "add_topic not installed",
                                                     "not installed", "add_topic not installed",
                                                     "not installed", "add_topic not installed"}));
  EXPECT_EQ(OutsideKit::make(OutsideKit::Service::QQ, nullptr)->notInstalledMessage(), "未安装QQ客户端");
}

// A restored authorisation is a session until the user signs out; a listener
// that is gone hears nothing and nothing breaks.
TEST(OutsideKitTest, SessionFollowsAuthorisationAndSignOut) {
  auto kit = OutsideKit::make(OutsideKit::Service::Weibo, nullptr);
  kit->setAuthorization({"token", "2027-01-01 00:00:00", "42", ""});
  EXPECT_TRUE(kit->isLoggedIn());
  auto heard = std::make_shared<Heard>();
  // Attached after the authorisation is set, so the events hold only what logOut() reports.
  kit->setListener(heard);
  kit->logOut();
  EXPECT_FALSE(kit->isLoggedIn());
  EXPECT_EQ(heard->events, std::vector<std::string>{"out"});
  // Releases the test's reference, the only one unless the kit owns its listener.
  heard.reset();
  kit->logIn({});  // the listener is gone
  EXPECT_FALSE(kit->authorization());
}

TEST(OutsideKitTest, SharedKitsAreKeptPerService) {
  auto qq = OutsideKit::make(OutsideKit::Service::QQ, nullptr);
  OutsideKit::setShared(OutsideKit::Service::QQ, qq);
  EXPECT_EQ(OutsideKit::shared(OutsideKit::Service::QQ), qq);
  EXPECT_EQ(OutsideKit::shared(OutsideKit::Service::Weibo), nullptr);
  // The shared kits are static, so clearing the slot also keeps this one from reaching later
  // tests.
  OutsideKit::setShared(OutsideKit::Service::QQ, nullptr);
  EXPECT_EQ(OutsideKit::shared(OutsideKit::Service::QQ), nullptr);
}

}  // namespace
