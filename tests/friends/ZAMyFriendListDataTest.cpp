/*
 * Feeds hand-made JSON answers to the friend list store and looks at what it keeps and announces.
 * Each answer comes with a request that carries only a task, and the task's id picks the entry the
 * answer is written to. The first tests use stores of their own, the last one the store shared
 * through ZEDataManager, because ZAFriendDataManager looks people up there. A data folder for user
 * 10001 has to exist before answers are processed.
 */
#include <gtest/gtest.h>

#include "../core/EngineTestSupport.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEDataManager.h"
#include "friends/ZAFriendDataManager.h"
#include "friends/ZAMyFriendListData.h"
#include "platform/base/Json.h"

namespace {

// Builds a request that is never sent: processHTTPRequest gets it beside the JSON and learns the
// kind and id from its task.
std::shared_ptr<ZEDataRequest> answered(std::int32_t kind, std::int64_t id) {
  auto request = ZEDataRequest::dataRequest();
  request->setTask(ZETask::createWithSender(nullptr, "ZAMyFriendListData", kind, id));
  return request;
}

TEST(ZAMyFriendListDataTest, RequestAsksTheAgentForTheWholeList) {
  ZAMyFriendListData data;
  auto task = ZETask::createWithSender(nullptr, "ZAMyFriendListData", 0, 777);
  auto request = data.getDataRequestForTask(task);
  EXPECT_EQ(request->requestApi(), "/mobile/agent3.json");
  EXPECT_EQ(request->httpMethod(), ZEDataRequest::kHttpGet);
  EXPECT_EQ(request->queueType(), ZEDataRequest::kQueueGeneral);
  const std::string rurl = request->requestParams()->get("rurl").stringValue();
  // rfind with position 0 can match only at the very start, so this is a prefix check.
  EXPECT_EQ(rurl.rfind("/zeapi/friend/friendlist_ze.php?", 0), 0u) << rurl;
  EXPECT_NE(rurl.find("n=5000&lg=1&vn=40&hidepy=1&hidestate=1&usecache=1&uniq=1345087169"),
            std::string::npos);
  // 777 occurs nowhere in the fixed parameters, so a hit could come only from the id.
  EXPECT_EQ(rurl.find("777"), std::string::npos);  // the task's id never goes into the path
}

TEST(ZAMyFriendListDataTest, EachAnswerReplacesTheListWholeAndIsAnnounced) {
  engine_test::DataFolder folder("10001");
  int refreshes = 0;
  // The counter's address is the key by which the listener is removed at the end. The lambda
  // refers to local variables, so it must not outlive the test.
  ZAUtils_EventBus::addEventListener("kEventRefreshFriend", &refreshes,
                                     [&](const base::Notification&) { ++refreshes; });
  auto data = std::make_shared<ZAMyFriendListData>();
  ASSERT_TRUE(data->processHTTPRequest(
      answered(0, 10001),
      ZEJson::jsonWithJsonString(
          R"({"ret":1,"friends":[{"fuid":10002,"fname":"张伟"},{"fuid":"10003","fname":"王芳"}],)"
          R"("starfriends":[{"fuid":20001,"fname":"桔瓦官方"}]})")));
  // Only "friends" is counted: two entries, one with a numeric fuid and one with a string, while
  // the single "starfriends" entry adds nothing.
  EXPECT_EQ(data->objectListCountForID(10001), 2);
  ASSERT_TRUE(data->processHTTPRequest(
      answered(0, 10001), ZEJson::jsonWithJsonString(R"({"ret":1,"friends":[{"fuid":10003}]})")));
  // The second answer has no "starfriends", so finding the key gone shows that nothing of the
  // first answer was merged in.
  ZEJson store = data->getZEJsonObjectForID(10001);
  EXPECT_EQ(store.getJsonForKey("friends").count(), 1u);
  EXPECT_FALSE(store.haveJsonValueForKey("starfriends"));
  // Neither answer had a "birthlist"; reading it still has to give a count of zero.
  EXPECT_EQ(store.getJsonForKey("birthlist").count(), 0u);
  EXPECT_EQ(refreshes, 2);

  // A refused answer never reaches the store and announces nothing.
  EXPECT_FALSE(data->processHTTPRequest(answered(0, 10001), ZEJson::jsonWithJsonString(R"({"ret":0})")));
  // Still the one friend of the second answer.
  EXPECT_EQ(data->objectListCountForID(10001), 1);
  // A store that is not a dictionary fails the copy, but the event still goes out.
  data->dataDict()->set("5", base::Array::make());
  // The array sits under "5", the key for id 5. "ret" is 1 here, so the false comes from the
  // failed copy and not from a refusal, and the count goes from 2 to 3.
  EXPECT_FALSE(data->processHTTPRequest(answered(0, 5), ZEJson::jsonWithJsonString(R"({"ret":1})")));
  EXPECT_EQ(refreshes, 3);
  ZAUtils_EventBus::removeEventListenerWithTarget(&refreshes);
}

TEST(ZAFriendDataManagerTest, FriendsAndFollowedPagesAreFoundInTheSignedInUsersList) {
  engine_test::DataFolder folder("10001");
  auto list = ZEDataManager::sharedInstance().getZEDataForCategory("ZAMyFriendListData");
  ASSERT_TRUE(list);
  // Runs the main loop until the store reports itself initialized; only then are answers put in.
  base::RunLoop::main().runUntil([&] { return list->isInitialized(); });
  auto& manager = *ZAFriendDataManager::sharedInstance();
  EXPECT_TRUE(manager.isMyFriend(10001));  // the user counts even with an empty list
  ASSERT_TRUE(list->processHTTPRequest(
      answered(0, 10001),
      ZEJson::jsonWithJsonString(R"({"ret":1,"friends":[{"fuid":"10002","fname":"张伟"}],)"
                                 R"("starfriends":[{"fuid":20001,"fname":"桔瓦官方"}]})")));
  // 10002 comes from "friends" as a string, 20001 from "starfriends" as a number, and 30003 is in
  // neither.
  EXPECT_TRUE(manager.isMyFriend(10002));
  EXPECT_TRUE(manager.isMyFriend(20001));
  EXPECT_FALSE(manager.isMyFriend(30003));
  EXPECT_EQ(ZEJson::jsonWithObject(manager.findUserInfoWithUid(20001)).getStringForKey("fname"), "桔瓦官方");
  // A stranger: nothing yet (the user-information category is not part of this build,
  // so no request can be made for it).
  EXPECT_FALSE(manager.findUserInfoWithUid(30003));
  // This store is shared, so its entries are dropped to keep them out of later tests.
  list->clearMemory();
}

}  // namespace
