#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FriendsTestSupport.h"
#include "profile/ZAAddFriendData.h"
#include "profile/ZAFriendRequest.h"
#include "sandbox/DemoWorld.h"

// Friend requests, with and without the captcha the service may ask for first.

namespace {

using friends_test::FriendsScreenTest;

TEST(ZAAddFriendDataTest, TheInnerPathCarriesEachValueEncodedAndTheCaptchaOnlyWhenWhole) {
  struct Case {
    const char* code;
    const char* rcode;
    const char* tail;
  } cases[] = {
      {nullptr, nullptr, ""},
      {"ab c&d", "c1=2", "&code=ab%20c%26d&rcode=c1%3D2"},
      {"2046", "", ""},  // a code without its challenge goes out as neither
      {"", "c1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    auto task = ZAAddFriendData::taskFor(base::Id(10011), nullptr);
    EXPECT_EQ(task->dataID(), 10011);
    if (c.code) task->argDict()->set("code", c.code);
    if (c.rcode) task->argDict()->set("rcode", c.rcode);
    EXPECT_EQ(ZAAddFriendData::innerPath(*task),
              std::string("/capi/rest.php?&uid=&method=friend.addFriend&touid=10011") + c.tail);
  }
  // The person's id is encoded too, whatever text a caller put there.
  auto odd = ZETask::createWithSender(nullptr, ZAAddFriendData::kCategory, 0, 1);
  odd->argDict()->set(ZAAddFriendData::kFriendUid, "1&method=x");
  EXPECT_EQ(ZAAddFriendData::innerPath(*odd),
            "/capi/rest.php?&uid=&method=friend.addFriend&touid=1%26method%3Dx");
  auto none = ZETask::createWithSender(nullptr, ZAAddFriendData::kCategory, 0, 1);
  EXPECT_FALSE(ZAAddFriendData().getDataRequestForTask(none));
}

class FriendRequestTest : public FriendsScreenTest {
 protected:
  std::shared_ptr<ZAFriendRequest> request(std::vector<std::string>& log) {
    return ZAFriendRequest::create(
        {[&log](const std::shared_ptr<ZETask>& t) { log.push_back("ok " + std::to_string(t->dataID())); },
         [&log](const std::shared_ptr<ZETask>& t, const base::Error& e) {
           log.push_back("failed " + std::to_string(t->dataID()) + " " + std::to_string(e.code));
         }});
  }
  std::shared_ptr<ZACaptchaViewController> captchaOnScreen() {
    return std::dynamic_pointer_cast<ZACaptchaViewController>(shell_->container->presentedViewController());
  }
};

TEST_F(FriendRequestTest, AnUnguardedRequestGoesThroughAndARefusalWithoutCaptchaOnlyFails) {
  std::vector<std::string> log;
  auto requests = request(log);
  ASSERT_TRUE(requests->addFriend(base::Id(10011), nullptr));
  ASSERT_TRUE(waitUi([&] { return log.size() == 1; }));
  ASSERT_TRUE(requests->addFriend(base::Id(10002), nullptr));  // already a friend
  ASSERT_TRUE(waitUi([&] { return log.size() == 2; }));
  EXPECT_EQ(log[0], "ok 10011");
  EXPECT_EQ(log[1].rfind("failed 10002", 0), 0u) << log[1];
  EXPECT_FALSE(captchaOnScreen());
  EXPECT_FALSE(ZACaptchaViewController::captchaViewControllerIsPresented());
}

TEST_F(FriendRequestTest, TheCaptchaOpensOnceAWrongCodeKeepsItAndTheRightOneSendsTheSameTaskThrough) {
  constexpr std::int64_t kGuarded = sandbox::DemoWorld::kGuardedRequestUid;
  std::vector<std::string> log, otherLog;
  auto requests = request(log);
  auto other = request(otherLog);
  auto task = requests->addFriend(base::Id(kGuarded), nullptr);
  ASSERT_TRUE(task);
  ASSERT_TRUE(waitUi([&] { return !log.empty(); }));
  EXPECT_EQ(log[0], "failed " + std::to_string(kGuarded) + " 8000");
  advance(0.5);
  auto screen = captchaOnScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(requests->captchaViewController(), screen);
  EXPECT_EQ(screen->eagerTask(), task);
  EXPECT_FALSE(screen->rcode().empty());

  // A second refusal while the screen is up opens nothing: that request stays refused.
  ASSERT_TRUE(other->addFriend(base::Id(kGuarded), nullptr));
  ASSERT_TRUE(waitUi([&] { return !otherLog.empty(); }));
  EXPECT_FALSE(other->captchaViewController());
  EXPECT_EQ(captchaOnScreen(), screen);

  screen->inputView().setText("0000");
  screen->onCompleteInput();
  ASSERT_TRUE(waitUi([&] { return log.size() == 2; }));
  EXPECT_EQ(log[1], "failed " + std::to_string(kGuarded) + " 8010");
  EXPECT_EQ(captchaOnScreen(), screen);  // still up, for another try

  screen->inputView().setText(sandbox::SandboxServer::kCaptchaCode);
  screen->onCompleteInput();
  ASSERT_TRUE(waitUi([&] { return log.size() == 3; }));
  EXPECT_EQ(log[2], "ok " + std::to_string(kGuarded));
  EXPECT_FALSE(requests->captchaViewController());
  advance(0.5);
  EXPECT_FALSE(captchaOnScreen());
  // The very task went out again, and keeps what it was sent with.
  EXPECT_EQ(task->argDict()->get("code").stringValue(), sandbox::SandboxServer::kCaptchaCode);
  EXPECT_FALSE(task->argDict()->get("rcode").stringValue().empty());
}

}  // namespace
