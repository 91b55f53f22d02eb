#include <gtest/gtest.h>

#include "../core/EngineSandbox.h"
#include "core/ZEDataManager.h"
#include "friends/ZAFriendDataManager.h"
#include "messages/MessageCenterData.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/MessageCenterRoutes.h"

// The message centre's small categories against the sandbox.

namespace {

using engine_test::EngineSandboxTest;
using engine_test::kDemoUid;
using engine_test::RecordingObserver;

class MessageCenterDataTest : public EngineSandboxTest {
 protected:
  // Whether the user's record is stored.
  static bool stored(std::int64_t uid) {
    return ZEDataManager::sharedInstance()
               .getZEDataForCategory("ZAUserInfoData")
               ->getZEJsonObjectForID(uid)
               .getJsonForKey("userlist")
               .getJsonForKey(std::to_string(uid))
               .count() > 0;
  }
  // Sends one task and waits for its outcome: whether it succeeded.
  bool send(const char* category, std::int64_t id, std::initializer_list<base::Dictionary::Entry> args) {
    auto task = ZETask::createWithSender(nullptr, category, 0, id);
    for (const auto& [k, v] : args) task->argDict()->set(k, v);
    return sendAndWait(task);
  }
};

TEST_F(MessageCenterDataTest, AUserLookedUpOnceIsAnsweredFromTheStore) {
  const std::int64_t stranger = sandbox::MessageCenterRoutes::requestSender(0);
  auto& friends = *ZAFriendDataManager::sharedInstance();
  EXPECT_FALSE(friends.findUserInfoWithUid(stranger).isDictionary());
  ASSERT_TRUE(waitFor([&] { return stored(stranger); }));
  ZEJson record = ZEJson::jsonWithObject(friends.findUserInfoWithUid(stranger));
  EXPECT_FALSE(std::string(record.getStringForKey("fname")).empty());
  EXPECT_FALSE(std::string(record.getStringForKey("flogo")).empty());
  // Nobody by that id: nothing usable is stored, and the next lookup asks again.
  EXPECT_TRUE(send("ZAUserInfoData", 99999999, {{"UIDS", "99999999"}}));
  EXPECT_FALSE(stored(99999999));
  // An id that is no number sends nothing.
  auto task = ZETask::createWithSender(nullptr, "ZAUserInfoData", 0, 1);
  task->argDict()->set("UIDS", "1&method=friend.addFriend");
  EXPECT_FALSE(
      ZEDataManager::sharedInstance().getZEDataForCategory("ZAUserInfoData")->getDataRequestForTask(task));
}

TEST_F(MessageCenterDataTest, FriendRequestsAreAnsweredOnceBySmid) {
  const auto fuid = std::to_string(sandbox::MessageCenterRoutes::requestSender(0));
  const auto smid = sandbox::MessageCenterRoutes::requestSmid(0);
  EXPECT_TRUE(send("ZAAddFriendWithMidData", kDemoUid, {{"fuid", fuid}, {"mid", smid}, {"rowNum", "1"}}));
  EXPECT_FALSE(send("ZARefuseFriendWithMidData", kDemoUid, {{"fuid", fuid}, {"mid", smid}, {"rowNum", "1"}}));
  const auto other = std::to_string(sandbox::MessageCenterRoutes::requestSender(1));
  EXPECT_TRUE(send("ZARefuseFriendWithMidData", kDemoUid,
                   {{"fuid", other}, {"mid", sandbox::MessageCenterRoutes::requestSmid(1)}}));
  EXPECT_FALSE(send("ZAAddFriendWithMidData", kDemoUid, {{"fuid", fuid}, {"mid", "sm0"}}));
}

TEST_F(MessageCenterDataTest, EachUserHasAMessageCentreOfTheirOwn) {
  const std::int64_t other = sandbox::DemoWorld::kPeerUid;
  // The last request: the suite's other tests answer the first two.
  const auto fuid = std::to_string(sandbox::MessageCenterRoutes::requestSender(2));
  const auto smid = sandbox::MessageCenterRoutes::requestSmid(2);
  auto items = [](const char* category, std::int64_t uid) {
    return ZEDataManager::sharedInstance()
        .getZEDataForCategory(category)
        ->getZEJsonObjectForID(uid)
        .getJsonForKey("data")
        .count();
  };
  for (auto uid : {kDemoUid, other}) {
    auto token = server_->database().issueToken(uid);
    ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(token.token, token.secret, std::to_string(uid));
    ASSERT_TRUE(send("ZANoticeListData", uid, {}));
    ASSERT_TRUE(send("ZAMessageListData", uid, {}));
    ASSERT_TRUE(send("ZANoticeData", uid, {}));
  }
  // The demo world's notices and messages are the demo user's alone.
  EXPECT_GT(items("ZANoticeListData", kDemoUid), 0u);
  EXPECT_GT(items("ZAMessageListData", kDemoUid), 0u);
  EXPECT_EQ(items("ZANoticeListData", other), 0u);
  EXPECT_EQ(items("ZAMessageListData", other), 0u);
  EXPECT_EQ(sandbox::MessageCenterRoutes::countPolls(*server_, other), 1);
  // Nobody else answers the demo user's friend request, which stays pending for them.
  EXPECT_FALSE(send("ZAAddFriendWithMidData", other, {{"fuid", fuid}, {"mid", smid}, {"rowNum", "1"}}));
  signIn();
  EXPECT_TRUE(send("ZAAddFriendWithMidData", kDemoUid, {{"fuid", fuid}, {"mid", smid}, {"rowNum", "1"}}));
}

}  // namespace
