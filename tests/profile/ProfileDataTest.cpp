// The profile page's data over HTTP against the sandbox: one user's feed and its
// header summary, the friendship check and deletion, visitors, diaries and the
// friends or fans of a user, with their paging.

#include <gtest/gtest.h>

#include <set>

#include "../core/EngineTestSupport.h"
#include "ProfileSupport.h"
#include "core/ZETask.h"
#include "profile/ZADirayListData.h"
#include "profile/ZAProfileDynamicData.h"
#include "profile/ZAProfileFriendListData.h"
#include "profile/ZAProfileRelationData.h"
#include "profile/ZAProfileVisitorData.h"
#include "sandbox/ProfileRoutes.h"

namespace profile_test {
namespace {

// Runs the profile's data categories through the shared engine and the sandbox, then reads back
// what each category holds for a user id. run() sends one task and blocks on the UI loop until its
// category reports success or failure; page() builds the paging arguments for it. Type 0 asks for
// a first page, which replaces what is held, and type 1 for the next one, which is added to it.
// The first test only builds request strings, and three others end by handing a literal answer
// straight to processJson, without the server.
class ProfileDataTest : public ProfileScreenTest {
 protected:
  // Sends the task and waits for its answer; true when it succeeded.
  bool run(const char* name, std::int64_t id, int type, base::DictionaryRef args) {
    // The observer listens before the task is added, so no answer can slip past it. It hears the
    // whole category, so run() expects one task of that category at a time.
    auto observer = std::make_shared<engine_test::RecordingObserver>();
    ZEEngine::sharedInstance().addDataObserver(observer, name);
    auto t = ZETask::createWithSender(nullptr, std::string_view(name), type, id);
    t->setArgDict(args);
    EXPECT_TRUE(ZEEngine::sharedInstance().addTask(t));
    // Either outcome ends the wait, so a refused request returns false at once instead of after
    // the timeout.
    bool answered = waitUi([&] { return observer->count("success") + observer->count("failed") > 0; });
    ZEEngine::sharedInstance().removeDataObserver(observer);
    // Exactly one success counts: a timeout, a failure or an answer reported twice all give false.
    return answered && observer->count("success") == 1;
  }
  // Categories that page by index read start, those that page by time read before; a before of 0
  // asks for the first page.
  static base::DictionaryRef page(int start, int n, std::int64_t before = 0) {
    return base::Dictionary::make({{ZEBaseData::kBaseData_Int32_Start, start},
                                   {ZEBaseData::kBaseData_Int32_Num, n},
                                   {ZEBaseData::kBaseData_Int64_Before, static_cast<long long>(before)}});
  }
};

TEST_F(ProfileDataTest, RequestPathsWriteLongIdsInFull) {
  // Larger than 32 bits can hold (4294967295): cut to 32 bits it would read 705032704, and the
  // paths below would not match.
  const std::int64_t big = 5000000000LL;
  auto feedArgs = page(0, 20, 1700000000);
  feedArgs->set(ZAProfileDynamicData::kArgFuid, static_cast<long long>(big));
  auto feed = category<ZAProfileDynamicData>(ZAProfileDynamicData::kCategory);
  auto t = ZETask::createWithSender(nullptr, std::string_view(ZAProfileDynamicData::kCategory), 0, big);
  t->setArgDict(feedArgs);
  // The whole run is matched as one piece, so the order of the parameters counts too. The match
  // stops at "sign=", which leaves the sign's value open.
  EXPECT_NE(rurlOf(*feed, t).find(
                "method=feed.getFeedNews&uid=10001&fuid=5000000000&before=1700000000&n=20&flag=all"
                "&format=1&face=1&video=2&start=0&sign="),
            std::string::npos)
      << rurlOf(*feed, t);
  // The id arrives in three ways: as text for the check, as a number for the deletion, and for the
  // last three only as the task's id, since page() puts no fuid in the arguments.
  struct Case {
    const char* category;
    base::DictionaryRef args;
    const char* expected;
  } cases[] = {
      {ZACheckFriendData::kCategory, base::Dictionary::make({{"fuid", "5000000000"}}),
       "method=friend.checkFriend&fuid=5000000000"},
      {ZAFriendDelete::kCategory, base::Dictionary::make({{"fuid", static_cast<long long>(big)}}),
       "method=Friend.delete&fuid=5000000000"},
      {ZAProfileVisitorData::kCategory, page(0, 40, 1699999999),
       "visitor.getHomeVisitor&fuid=5000000000&before=1699999999&n=40"},
      {ZADirayListData::kCategory, page(20, 20),
       "/diary/list.php?&uid=10001&fuid=5000000000&start=20&n=20&face=1"},
      {ZAProfileFriendListData::kCategory, page(40, 40),
       "friend.getFriendList&fuid=5000000000&start=40&n=40"},
  };
  for (const auto& c : cases) {
    auto data = ZEDataManager::sharedInstance().getZEDataForCategory(c.category);
    ASSERT_TRUE(data) << c.category;
    auto task = ZETask::createWithSender(nullptr, std::string_view(c.category), 0, big);
    task->setArgDict(c.args);
    EXPECT_NE(rurlOf(*data, task).find(c.expected), std::string::npos) << rurlOf(*data, task);
  }
}

TEST_F(ProfileDataTest, AUsersFeedHoldsOnlyThatUsersItemsAndStopsOnAnEmptyPage) {
  auto feed = category<ZAProfileDynamicData>(ZAProfileDynamicData::kCategory);
  // Leaves before at 0, which is right for a first page; the loop below overwrites it for the
  // following ones.
  auto args = [](int n) {
    auto a = page(0, n);
    a->set(ZAProfileDynamicData::kArgFuid, static_cast<long long>(kFriendUid));
    return a;
  };
  ASSERT_TRUE(run(ZAProfileDynamicData::kCategory, kFriendUid, 0, args(5)));
  ZEJson held = feed->getZEJsonObjectForID(kFriendUid);
  // Stops the test on a short page, because the loop below reads indexes 0 to 4.
  ASSERT_EQ(held.getJsonForKey("news").count(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(held.getJsonForKey("news").getJsonForIndex(i).getLongLongForKey("fuid"), kFriendUid);
  EXPECT_EQ(held.getIntForKey("hasmore"), 1);
  // The header's summary comes with the page.
  EXPECT_FALSE(held.getStringForKey("logo").empty());
  EXPECT_TRUE(held.getJsonForKey("applist").json().isArray());
  EXPECT_FALSE(held.getJsonForKey("cover").getStringForKey("url").empty());
  EXPECT_GT(held.getIntForKey("friendnum"), 0);

  // Pages until the server has no more; the cursor is the last item's time.
  int pages = 0;
  // The limit of 10 ends the loop even if the server kept promising more; at 5 items a page that
  // is at most 55 items.
  while (feed->canGetMoreForID(kFriendUid) && pages < 10) {
    auto next = args(5);
    // Read again in each round, because each answer moves the cursor; a cursor kept from the first
    // page would fetch the same items again.
    next->set(ZEBaseData::kBaseData_Int64_Before, static_cast<long long>(feed->beforeTimeForID(kFriendUid)));
    ASSERT_TRUE(run(ZAProfileDynamicData::kCategory, kFriendUid, 1, next));
    ++pages;
  }
  EXPECT_GT(pages, 1);
  std::size_t all = feed->getZEJsonObjectForID(kFriendUid).getJsonForKey("news").count();
  // The first page and one more give at most 10 items, so more than 10 shows that the second
  // further page was added as well.
  EXPECT_GT(all, 10u);
  // Another user's entry stays apart.
  auto own = args(20);
  own->set(ZAProfileDynamicData::kArgFuid, static_cast<long long>(kDemoUid));
  ASSERT_TRUE(run(ZAProfileDynamicData::kCategory, kDemoUid, 0, own));
  EXPECT_EQ(
      feed->getZEJsonObjectForID(kDemoUid).getJsonForKey("news").getJsonForIndex(0).getLongLongForKey("fuid"),
      kDemoUid);
  // The count from before the other user's request: entries are kept by the task's id, so loading
  // one user must not touch another.
  EXPECT_EQ(feed->getZEJsonObjectForID(kFriendUid).getJsonForKey("news").count(), all);

  // A next page answer without items says no more, whatever the server says.
  ZEJson empty = ZEJson::jsonWithJsonString(R"({"ret":1,"news":[],"hasmore":1,"sign":"s"})");
  auto task =
      ZETask::createWithSender(nullptr, std::string_view(ZAProfileDynamicData::kCategory), 1, kFriendUid);
  // An empty page is still a good answer, so processJson returns true; only the paging state
  // changes.
  EXPECT_TRUE(feed->processJson(empty, task));
  EXPECT_FALSE(feed->canGetMoreForID(kFriendUid));
  EXPECT_EQ(feed->beforeTimeForID(kFriendUid), 0);
}

TEST_F(ProfileDataTest, FriendshipIsCheckedAndEnded) {
  auto check = category<ZACheckFriendData>(ZACheckFriendData::kCategory);
  auto ask = [&](std::int64_t uid) {
    return run(ZACheckFriendData::kCategory, uid, 0, base::Dictionary::make({{"fuid", std::to_string(uid)}}));
  };
  ASSERT_TRUE(ask(kFriendUid));
  EXPECT_TRUE(check->isFriend(kFriendUid));
  ASSERT_TRUE(ask(kStrangerUid));
  EXPECT_FALSE(check->isFriend(kStrangerUid));
  ASSERT_TRUE(ask(kPublicUid));
  EXPECT_TRUE(check->isFriend(kPublicUid));  // followed

  // The deletion runs under id 0 and names the friend only in its argument, unlike the check,
  // whose result is kept under the friend's id.
  ASSERT_TRUE(run(ZAFriendDelete::kCategory, 0, 0,
                  base::Dictionary::make({{"fuid", static_cast<long long>(kFriendUid)}})));
  // Asked again, so that the verdict comes from the server's state after the deletion and not from
  // the earlier answer.
  ASSERT_TRUE(ask(kFriendUid));
  EXPECT_FALSE(check->isFriend(kFriendUid));
  // Not friends any more: a second deletion is refused.
  EXPECT_FALSE(run(ZAFriendDelete::kCategory, 0, 0,
                   base::Dictionary::make({{"fuid", static_cast<long long>(kFriendUid)}})));
  server_->database().addFriendship(kDemoUid, kFriendUid);
  // An answer without "ismyfriend" reads as not friends.
  auto t = ZETask::createWithSender(nullptr, std::string_view(ZACheckFriendData::kCategory), 0, 77);
  check->processJson(ZEJson::jsonWithJsonString(R"({"ret":1})"), t);
  EXPECT_FALSE(check->isFriend(77));
}

TEST_F(ProfileDataTest, VisitorsPageByTheLastVisitTime) {
  auto visitors = category<ZAProfileVisitorData>(ZAProfileVisitorData::kCategory);
  ASSERT_TRUE(run(ZAProfileVisitorData::kCategory, kDemoUid, 0, page(0, 40)));
  ZEJson held = visitors->getZEJsonObjectForID(kDemoUid);
  // Must hold before index 39 is read as the last visitor of the page.
  ASSERT_EQ(visitors->heldCount(kDemoUid), 40);
  EXPECT_EQ(held.getIntForKey("total"), sandbox::ProfileRoutes::kDemoVisitors);
  EXPECT_GT(held.getIntForKey("allvcount"), sandbox::ProfileRoutes::kDemoVisitors);
  std::int64_t cursor = held.getJsonForKey("userlist").getJsonForIndex(39).getLongLongForKey("time");
  EXPECT_EQ(visitors->beforeTimeForID(kDemoUid), cursor);
  EXPECT_TRUE(visitors->canGetMoreForID(kDemoUid));
  ASSERT_TRUE(run(ZAProfileVisitorData::kCategory, kDemoUid, 1, page(40, 40, cursor)));
  // Reaching the exact total shows that the time cursor neither skipped nor repeated a visitor
  // where the two pages meet.
  EXPECT_EQ(visitors->heldCount(kDemoUid), sandbox::ProfileRoutes::kDemoVisitors);
  EXPECT_FALSE(visitors->canGetMoreForID(kDemoUid));
  // Each visitor once, newest first.
  ZEJson list = visitors->getZEJsonObjectForID(kDemoUid).getJsonForKey("userlist");
  std::set<std::int64_t> seen;
  for (int i = 0; i < static_cast<int>(list.count()); ++i) {
    // insert() gives false in second for an id already in the set, so a visitor listed twice fails
    // here.
    EXPECT_TRUE(seen.insert(list.getJsonForIndex(i).getLongLongForKey("uid")).second);
    if (i > 0) {
      // Equal times are allowed, as two visits can fall in the same second.
      EXPECT_LE(list.getJsonForIndex(i).getLongLongForKey("time"),
                list.getJsonForIndex(i - 1).getLongLongForKey("time"));
    }
  }
  // A refresh without visitors clears the list and the cursor.
  auto t = ZETask::createWithSender(nullptr, std::string_view(ZAProfileVisitorData::kCategory), 0, kDemoUid);
  // The answer has no "userlist" at all, and as a refresh (type 0) it still has to empty what was
  // held.
  visitors->processJson(ZEJson::jsonWithJsonString(R"({"ret":1,"total":0})"), t);
  EXPECT_EQ(visitors->heldCount(kDemoUid), 0);
  EXPECT_EQ(visitors->beforeTimeForID(kDemoUid), 0);
}

TEST_F(ProfileDataTest, DiariesAndFriendsPageByStartIndex) {
  auto diaries = category<ZADirayListData>(ZADirayListData::kCategory);
  ASSERT_TRUE(run(ZADirayListData::kCategory, kPeerUid, 0, page(0, 20)));
  EXPECT_EQ(diaries->heldCount(kPeerUid), 20);
  ASSERT_TRUE(diaries->canGetMoreForID(kPeerUid));
  ASSERT_TRUE(run(ZADirayListData::kCategory, kPeerUid, 1, page(20, 20)));
  // Two pages of 20 cover the whole list, so this works only while kDemoDiaries lies between 20
  // and 40.
  EXPECT_EQ(diaries->heldCount(kPeerUid), sandbox::ProfileRoutes::kDemoDiaries);
  EXPECT_FALSE(diaries->canGetMoreForID(kPeerUid));

  auto fans = category<ZAProfileFriendListData>(ZAProfileFriendListData::kCategory);
  ASSERT_TRUE(run(ZAProfileFriendListData::kCategory, kPublicUid, 0, page(0, 40)));
  ZEJson held = fans->getZEJsonObjectForID(kPublicUid);
  ASSERT_GE(fans->heldCount(kPublicUid), 1);
  EXPECT_FALSE(held.getJsonForKey("data").getJsonForIndex(0).getStringForKey("real_name").empty());
  ASSERT_TRUE(run(ZAProfileFriendListData::kCategory, kDemoUid, 0, page(0, 40)));
  // A full page of 40 leaves more to get; the next request starts at index 40, right after the
  // last held row.
  EXPECT_EQ(fans->heldCount(kDemoUid), 40);
  EXPECT_TRUE(fans->canGetMoreForID(kDemoUid));
  ASSERT_TRUE(run(ZAProfileFriendListData::kCategory, kDemoUid, 1, page(40, 40)));
  EXPECT_GT(fans->heldCount(kDemoUid), 40);
}

}  // namespace
}  // namespace profile_test
