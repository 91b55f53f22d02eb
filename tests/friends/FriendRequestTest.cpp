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
  // Logs each end; without `hearCancel` a cancelled captcha reaches `failed`.
  std::shared_ptr<ZAFriendRequest> request(std::vector<std::string>& log, bool hearCancel = true) {
    ZAFriendRequest::Cancelled cancelled;
    if (hearCancel)
      cancelled = [&log](const std::shared_ptr<ZETask>& t) {
        log.push_back("cancelled " + std::to_string(t->dataID()));
      };
    return ZAFriendRequest::create(
        {[&log](const std::shared_ptr<ZETask>& t) { log.push_back("ok " + std::to_string(t->dataID())); },
         [&log](const std::shared_ptr<ZETask>& t, const base::Error& e) {
           log.push_back("failed " + std::to_string(t->dataID()) + " " + std::to_string(e.code));
         }},
        std::move(cancelled));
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
  EXPECT_EQ(requests->pendingCount(), 0u);  // ended requests are let go
  EXPECT_FALSE(captchaOnScreen());
  EXPECT_FALSE(ZACaptchaViewController::captchaViewControllerIsPresented());
}

TEST_F(FriendRequestTest, ARequestWaitsForItsCaptchaAndTheRightCodeSendsTheSameTaskThrough) {
  constexpr std::int64_t kGuarded = sandbox::DemoWorld::kGuardedRequestUid;
  std::vector<std::string> log, otherLog;
  auto requests = request(log);
  auto other = request(otherLog);
  auto task = requests->addFriend(base::Id(kGuarded), nullptr);
  ASSERT_TRUE(task);
  // The refusal opens the captcha screen and ends nothing.
  ASSERT_TRUE(waitUi([&] { return captchaOnScreen() != nullptr && engineIdle(); }));
  advance(0.5);
  auto screen = captchaOnScreen();
  EXPECT_TRUE(log.empty()) << log[0];
  EXPECT_EQ(requests->pendingCount(), 1u);
  EXPECT_EQ(requests->captchaViewController(), screen);
  EXPECT_EQ(screen->eagerTask(), task);
  EXPECT_FALSE(screen->rcode().empty());

  // A second refusal while the screen is up opens nothing: that request fails for good.
  ASSERT_TRUE(other->addFriend(base::Id(kGuarded), nullptr));
  ASSERT_TRUE(waitUi([&] { return !otherLog.empty(); }));
  EXPECT_EQ(otherLog, (std::vector<std::string>{"failed " + std::to_string(kGuarded) + " 8000"}));
  EXPECT_EQ(other->pendingCount(), 0u);
  EXPECT_FALSE(other->captchaViewController());
  EXPECT_EQ(captchaOnScreen(), screen);

  // A wrong code keeps the screen up, and the request waits on.
  screen->inputView().setText("0000");
  screen->onCompleteInput();
  ASSERT_TRUE(waitUi([&] { return engineIdle(); }));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(captchaOnScreen(), screen);
  EXPECT_EQ(requests->pendingCount(), 1u);

  screen->inputView().setText(sandbox::SandboxServer::kCaptchaCode);
  screen->onCompleteInput();
  ASSERT_TRUE(waitUi([&] { return !log.empty(); }));
  EXPECT_EQ(log, (std::vector<std::string>{"ok " + std::to_string(kGuarded)}));
  EXPECT_FALSE(requests->captchaViewController());
  EXPECT_EQ(requests->pendingCount(), 0u);
  advance(0.5);
  EXPECT_FALSE(captchaOnScreen());
  // The very task went out again, and keeps what it was sent with.
  EXPECT_EQ(task->argDict()->get("code").stringValue(), sandbox::SandboxServer::kCaptchaCode);
  EXPECT_FALSE(task->argDict()->get("rcode").stringValue().empty());
}

TEST_F(FriendRequestTest, CancellingTheCaptchaEndsTheRequestItAskedFor) {
  constexpr std::int64_t kGuarded = sandbox::DemoWorld::kGuardedRequestUid;
  const std::string guarded = std::to_string(kGuarded);
  for (bool hearCancel : {true, false}) {
    SCOPED_TRACE(hearCancel);
    std::vector<std::string> log;
    auto requests = request(log, hearCancel);
    ASSERT_TRUE(requests->addFriend(base::Id(kGuarded), nullptr));
    ASSERT_TRUE(waitUi([&] { return captchaOnScreen() != nullptr && engineIdle(); }));
    advance(0.5);
    EXPECT_TRUE(log.empty());
    captchaOnScreen()->onLeftNavigationButtonClick();
    advance(0.5);
    EXPECT_FALSE(captchaOnScreen());
    EXPECT_FALSE(requests->captchaViewController());
    EXPECT_EQ(requests->pendingCount(), 0u);
    // Without a cancel of its own, the caller hears the refusal that opened the screen.
    EXPECT_EQ(
        log, (std::vector<std::string>{hearCancel ? "cancelled " + guarded : "failed " + guarded + " 8000"}));
  }

  // Cancelled while the typed code is on its way: the answer decides.
  std::vector<std::string> log;
  auto requests = request(log);
  ASSERT_TRUE(requests->addFriend(base::Id(kGuarded), nullptr));
  ASSERT_TRUE(waitUi([&] { return captchaOnScreen() != nullptr && engineIdle(); }));
  advance(0.5);
  server_->holdCalls();
  captchaOnScreen()->inputView().setText(sandbox::SandboxServer::kCaptchaCode);
  captchaOnScreen()->onCompleteInput();
  captchaOnScreen()->onLeftNavigationButtonClick();
  EXPECT_TRUE(log.empty());
  server_->releaseCalls();
  ASSERT_TRUE(waitUi([&] { return !log.empty(); }));
  EXPECT_EQ(log, (std::vector<std::string>{"ok " + guarded}));
  EXPECT_EQ(requests->pendingCount(), 0u);
}

}  // namespace
