/*
 * Sends feed tasks through a sandboxed engine and checks the JSON that the feed data then holds.
 * The fixtures build on one another: the first registers a recording observer for the
 * "DynamicData" category, one child seeds two held lists for patching, and another counts
 * notifications under a manual clock. Tests and engine reach the data through the same shared
 * manager, so a test reads the very state the engine changed. The observer keeps its events, so
 * waits compare with a count taken before the action.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "../core/EngineSandbox.h"
#include "core/MyUserInfo.h"
#include "core/ZEDataManager.h"
#include "feed/DynamicData.h"
#include "feed/ZADynamicCheckNewManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "sandbox/FeedWorld.h"
#include "support/ScopedManualClock.h"

// The home feed's data against the sandbox: page requests and the paging cursor,
// merges and the cache, the patches after the user's own actions, and the
// new-feed check on the manual clock.

namespace {

using engine_test::EngineSandboxTest;
using engine_test::kDemoUid;
using engine_test::RecordingObserver;

// The cast yields null if the category's data is of another class; the callers dereference the
// result without a check.
std::shared_ptr<DynamicData> feedData() {
  return std::dynamic_pointer_cast<DynamicData>(
      ZEDataManager::sharedInstance().getZEDataForCategory("DynamicData"));
}

// Type 0 is a refresh and type 1 a next page. The start argument is 0 even for a next page, yet
// the URL expected below says start=20: the number sent comes from the items held, not from here.
std::shared_ptr<ZETask> pageTask(int type, std::int64_t before, std::int64_t id = kDemoUid) {
  auto t = ZETask::createWithSender(nullptr, "DynamicData", type, id);
  t->argDict()->set("kBaseData_Int32_Start", 0);
  t->argDict()->set("kBaseData_Int32_Num", 20);
  t->argDict()->set("kBaseData_Int64_Before", static_cast<long long>(before));
  return t;
}

// Builds the request without sending it, so a test can look at the URL while the held list stays
// as it is.
std::string rurl(const std::shared_ptr<ZETask>& task) {
  return std::string(feedData()->getDataRequestForTask(task)->requestParams()->get("rurl").stringValue());
}

ZEJson parse(const std::string& json) { return ZEJson::jsonWithJsonString(json); }

// The feed data with a note of the threads its merges ran on.
class ThreadNotingFeedData : public DynamicData {
 public:
  // Counts before handing on, so a merge is noted on whichever thread it runs, whatever its
  // result.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override {
    (base::RunLoop::isMainThread() ? mainMerges : otherMerges)++;
    return DynamicData::processJson(json, task);
  }
  // Static, because the test names this class only by its category string and never holds the
  // instance; atomic, because a merge on another thread would write here too.
  static inline std::atomic<int> mainMerges{0}, otherMerges{0};
};
TAVELO_REGISTER_CLASS(ThreadNotingFeedData);

class FeedDataTest : public EngineSandboxTest {
 protected:
  // The base set-up goes first and its tear-down last, so the observer is added to and removed
  // from the engine while the sandbox is up.
  void SetUp() override {
    EngineSandboxTest::SetUp();
    observer_ = std::make_shared<RecordingObserver>();
    ZEEngine::sharedInstance().addDataObserver(observer_, "DynamicData");
  }
  void TearDown() override {
    ZEEngine::sharedInstance().removeDataObserver(observer_);
    EngineSandboxTest::TearDown();
  }

  // Runs a page task through the engine and waits for its answer.
  bool load(int type) {
    auto data = feedData();
    // A refresh sends cursor 0; a next page continues from the cursor the data holds for the demo
    // user.
    auto task = pageTask(type, type == 0 ? 0 : data->beforeTimeForID(kDemoUid));
    // Events of earlier loads are still recorded. Without this starting count the wait of a second
    // load would end at once on the first load's answer.
    std::size_t before = observer_->count("success") + observer_->count("failed");
    ZEEngine::sharedInstance().addTask(task);
    bool answered =
        waitFor([&] { return observer_->count("success") + observer_->count("failed") > before; });
    // Walks the whole record, so a failure from an earlier load in the same test is reported again
    // here.
    for (const auto& e : observer_->events())
      if (e.kind == "failed")
        ADD_FAILURE() << e.error.domain << " " << e.error.code << " " << e.error.message;
    // The newest success or failure decides; events of other kinds, such as "modify", may follow
    // it and are passed over.
    std::string last;
    for (const auto& e : observer_->events())
      if (e.kind == "success" || e.kind == "failed") last = e.kind;
    return answered && last == "success";
  }

  std::shared_ptr<RecordingObserver> observer_;
};

TEST_F(FeedDataTest, PagesGoBackThroughTheWholeFeedWithCursorStartAndSign) {
  auto data = feedData();
  ASSERT_TRUE(load(0));
  EXPECT_EQ(data->objectListCountForID(kDemoUid), 20);
  EXPECT_TRUE(data->canGetMoreForID(kDemoUid));
  ZEJson held = data->getZEJsonObjectForID(kDemoUid);
  EXPECT_EQ(held.getStringForKey("sign"), sandbox::FeedWorld::kSign);
  // The cursor is the ctime of the last item held, index 19 of the 20 on the first page.
  EXPECT_EQ(data->beforeTimeForID(kDemoUid),
            held.getJsonForKey("news").getJsonForIndex(19).getLongLongForKey("ctime"));

  // A next page names the items held, the cursor and the token, which holds "&", "+" and "/".
  std::string next = rurl(pageTask(1, data->beforeTimeForID(kDemoUid)));
  // The token v1+ab/cd&t=1700000000 must be percent-encoded: a bare "&" would end the parameter
  // early, and a bare "+" could be read back as a space.
  EXPECT_NE(
      next.find(
          "/capi/rest.php?method=feed.getFeedNews&flag=all&format=1&face=1&video=2&uid=10001&n=20&before=" +
          std::to_string(data->beforeTimeForID(kDemoUid)) + "&start=20&sign=v1%2Bab%2Fcd%26t%3D1700000000&"),
      std::string::npos)
      << next;
  // A refresh starts over: start and sign go out as 0 and empty although 20 items and a token are
  // held at this point.
  EXPECT_NE(rurl(pageTask(0, 0)).find("&n=20&before=0&start=0&sign=&"), std::string::npos);

  // The sandbox refuses a token that did not come back whole, so every page arriving shows it did.
  int pages = 1;
  // The limit of 10 keeps the test from looping for ever if "hasmore" never clears. The 68 items
  // arrive as 20, 20, 20 and 8, hence four pages.
  while (data->canGetMoreForID(kDemoUid) && pages < 10) {
    ASSERT_TRUE(load(1)) << "page " << pages + 1;
    ++pages;
  }
  EXPECT_EQ(pages, 4);
  ZEJson news = data->objectListDataForID(kDemoUid);
  ASSERT_EQ(news.count(), 68u);
  std::set<std::int64_t> times;
  // Starts at the largest value so the first item passes. Each ctime must be strictly below the
  // one before, which also shows that no item is repeated where two pages meet.
  std::int64_t last = INT64_MAX;
  for (std::int32_t i = 0; i < 68; ++i) {
    std::int64_t t = news.getJsonForIndex(i).getLongLongForKey("ctime");
    EXPECT_LT(t, last);
    last = t;
    times.insert(t);
  }
  EXPECT_EQ(times.size(), 68u);
  EXPECT_FALSE(data->canGetMoreForID(kDemoUid));
}

TEST_F(FeedDataTest, RefreshAnswersAreCachedAndNextPagesAreNot) {
  auto data = feedData();
  ASSERT_TRUE(load(0));
  ASSERT_TRUE(load(1));
  EXPECT_EQ(data->objectListCountForID(kDemoUid), 40);
  // The data thread must have finished its work before the cache file is read, or the read could
  // come too early.
  ZEEngine::sharedInstance().waitForDataThread();
  auto file = std::filesystem::path(data->getCacheDir()) / ZEBaseData::cacheFileName(kDemoUid);
  auto text = base::FileUtil::readFile(file);
  ASSERT_TRUE(text) << file;
  // Memory holds 40 items but the file only the 20 of the refresh, so the next page was not
  // written.
  EXPECT_EQ(parse(*text).getJsonForKey("news").count(), 20u);
}

TEST_F(FeedDataTest, AnswersAreMergedOnTheMainThread) {
  auto task = pageTask(0, 0);
  // Moves the task to the noting class. The fixture's observer listens to "DynamicData" only, so
  // this category needs an observer of its own.
  task->setDataCategory(CategoryName::constant("ThreadNotingFeedData"));
  auto observer = std::make_shared<RecordingObserver>();
  ZEEngine::sharedInstance().addDataObserver(observer, "ThreadNotingFeedData");
  ZEEngine::sharedInstance().addTask(task);
  ASSERT_TRUE(waitFor([&] { return observer->count("success") == 1; }));
  ZEEngine::sharedInstance().removeDataObserver(observer);
  // The counters are per process and are not reset here, so the exact 1 relies on no other test
  // using this category.
  EXPECT_EQ(ThreadNotingFeedData::mainMerges, 1);
  EXPECT_EQ(ThreadNotingFeedData::otherMerges, 0);
}

TEST_F(FeedDataTest, MergeRulesByRequestKind) {
  struct Case {
    const char* name;
    int type;
    const char* answer;
    bool merged;
    std::vector<std::string> news;  // the "rid" of each held item afterwards
    // An answer's own value is not the last word: a next page that brings no items stores 0 even
    // when it says 1, which ends the paging. An empty refresh keeps its 1.
    long long hasmore;
    const char* sign;  // "-" when absent
    // Taken from the last item of the answer, not of the held list: the "next" case ends with
    // ctime "7" and gives 7, and an answer without items gives 0. The refused kind still moves it,
    // to 1, though its list is not merged.
    std::int64_t cursor;
  };
  // Each case starts from items a and b, hasmore 1 and sign "s0". A refresh replaces the list, a
  // next page appends, and a next page marked "refresh" replaces as well. A merged answer without
  // a sign also drops the held one, so "s0" survives in none of them.
  const Case cases[] = {
      {"refresh, empty page", 0, R"({"ret":1,"news":[],"hasmore":1,"sign":"s1"})", true, {}, 1, "s1", 0},
      {"refresh",
       0,
       R"({"ret":1,"news":[{"rid":"c","ctime":9}],"hasmore":"1","extra":2})",
       true,
       {"c"},
       1,
       "-",
       9},
      {"next, empty page", 1, R"({"ret":1,"news":[],"hasmore":1,"sign":"s2"})", true, {"a", "b"}, 0, "s2", 0},
      {"next",
       1,
       R"({"ret":1,"news":[{"rid":"c","ctime":"8"},{"rid":"d","ctime":"7"}],"hasmore":1})",
       true,
       {"a", "b", "c", "d"},
       1,
       "-",
       7},
      {"next with refresh",
       1,
       R"({"ret":1,"news":[{"rid":"c","ctime":5}],"hasmore":0,"sign":"s3","refresh":1})",
       true,
       {"c"},
       0,
       "s3",
       5},
      {"next, news not a list",
       1,
       R"({"ret":1,"news":{"rid":"c"},"hasmore":1})",
       true,
       {"a", "b"},
       0,
       "-",
       0},
      {"other kind", 2, R"({"ret":1,"news":[{"rid":"c","ctime":1}]})", false, {"a", "b"}, 0, "-", 1},
  };
  auto data = std::make_shared<DynamicData>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left, so the order of the cases does not matter.
    data->clearMemory();
    // The returned object shares its content with the data: what is inserted through it here is
    // what the merge below finds.
    ZEJson held = data->getZEJsonObjectForID(5);
    held.insertDataForKey(base::Json::parse(R"([{"rid":"a","ctime":20},{"rid":"b","ctime":10}])").value(),
                          "news");
    held.insertDataForKey(base::Value(1), "hasmore");
    held.insertDataForKey(base::Value("s0"), "sign");
    EXPECT_EQ(data->processJson(parse(c.answer), pageTask(c.type, 0, 5)), c.merged);
    held = data->getZEJsonObjectForID(5);
    std::vector<std::string> rids;
    ZEJson news = held.getJsonForKey("news");
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(news.count()); ++i)
      rids.push_back(news.getJsonForIndex(i).getStringForKey("rid"));
    EXPECT_EQ(rids, c.news);
    // For a refused answer only the list and the cursor are checked.
    if (c.merged) {
      EXPECT_EQ(held.getLongLongForKey("hasmore"), c.hasmore);
      EXPECT_EQ(held.haveStringValueForKey("sign") ? held.getStringForKey("sign").str() : "-",
                std::string(c.sign));
    }
    EXPECT_EQ(data->beforeTimeForID(5), c.cursor);
  }
}

// Held lists for the patch tests: the same items under two data ids.
constexpr const char* kHeldNews = R"([
  {"ntype":0,"ntypename":"addfriend","cnum":0},
  {"ntype":1018,"rid":"42","cnum":"3","tnum":1,"upnum":"x","zan":0,"comments":[{"abscont":"old"}]},
  {"ntype":1,"id":43,"upnum":2,"zan":0},
  {"ntype":88,"ntypename":"topicnews","topic_id":"44","cnum":1,"comments":[{"content":[]}]},
  {"ntype":88,"ntypename":"addgroup","topic_id":"44","cnum":0},
  {"ntype":1018,"rid":45,"tnum":0,"sub_info":{"rid":46,"intro":[]}},
  {"ntype":1018,"rid":47,"cnum":9223372036854775807}
])";

class FeedPatchTest : public FeedDataTest {
 protected:
  void SetUp() override {
    FeedDataTest::SetUp();
    // The text is parsed once for each list, so the two share no nodes. With shared nodes one
    // patch would show up in both lists and could be counted twice.
    for (std::int64_t id : {1, 2})
      feedData()->getZEJsonObjectForID(id).insertDataForKey(base::Json::parse(kHeldNews).value(), "news");
  }
  ZEJson item(std::int64_t list, int index) {
    return feedData()->objectListDataForID(list).getJsonForIndex(index);
  }
  // Tells the feed data that a task of the category succeeded and waits for the announcements.
  void succeed(const char* category, std::initializer_list<base::Dictionary::Entry> args,
               std::size_t notices) {
    // No request is sent: the task only carries the category and arguments that the feed data
    // matches on.
    auto task = ZETask::createWithSender(nullptr, category, 0, 0);
    for (const auto& [k, v] : args) task->argDict()->set(k, v);
    std::size_t before = observer_->count("modify");
    ZEEngine::sharedInstance().notifyRequestSuccessForTask(task);
    // Runs the queued main-thread work first. When no notice is expected the wait below passes at
    // once, so it is this draining that gives an unwanted notice its chance to appear.
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(waitFor([&] { return observer_->count("modify") >= before + notices; }));
    base::RunLoop::main().runUntilIdle();
    // The wait accepts more notices than asked for; this check does not, so a list announced twice
    // fails here.
    EXPECT_EQ(observer_->count("modify"), before + notices) << category;
  }
};

TEST_F(FeedPatchTest, CommentPatchesTheItemInEveryListAndAnnouncesEachList) {
  // Name and logo are set before the comment succeeds because the provisional comment is filled in
  // from the signed-in user.
  auto user = ZAConfigs::sharedInstance().myUserInfo();
  user->setName(std::string("桔瓦小演"));
  user->setLogoWidth120Url(std::string("http://x/120.png"));
  succeed("ZAUploadCommentPost",
          {{"threadId", "42"}, {"content", "hi @10002(#张伟#) there"}, {"appId", 1018}}, 2);
  for (std::int64_t list : {1, 2}) {
    ZEJson record = item(list, 1);
    // The held count is the string "3"; it is read as a number and raised to 4.
    EXPECT_EQ(record.getLongLongForKey("cnum"), 4);
    ASSERT_EQ(record.getJsonForKey("comments").count(), 2u);
    // The new comment goes in front of the "old" one, and its mention markup @10002(#张伟#) is
    // reduced to @张伟.
    ZEJson provisional = record.getJsonForKey("comments").getJsonForIndex(0);
    EXPECT_EQ(provisional.getStringForKey("abscont"), "hi @张伟 there");
    EXPECT_EQ(provisional.getStringForKey("fname"), "桔瓦小演");
    EXPECT_EQ(provisional.getStringForKey("flogo"), "http://x/120.png");
    EXPECT_EQ(provisional.getStringForKey("fuid"), "10001");
    EXPECT_EQ(provisional.getIntForKey("appid"), 1018);
    EXPECT_FALSE(provisional.getStringForKey("stime").empty());
  }
  // A set, since the order in which the two lists are announced does not matter.
  std::set<std::int64_t> ids;
  for (const auto& e : observer_->events())
    if (e.kind == "modify") {
      EXPECT_TRUE(e.onMainThread);
      EXPECT_EQ(e.task->dataCategory().text(), "DynamicData");
      ids.insert(e.task->dataID());
    }
  EXPECT_EQ(ids, (std::set<std::int64_t>{1, 2}));
}

TEST_F(FeedPatchTest, EachActionPatchesItsOwnMatch) {
  // A comment on an item without comments starts the list; a huge count is held at the
  // largest count.
  succeed("ZAUploadCommentPost", {{"threadId", 47}, {"content", "x"}}, 2);
  // The item held the largest 64-bit value, where a plain plus one would overflow.
  EXPECT_EQ(item(1, 6).getLongLongForKey("cnum"), INT32_MAX);
  EXPECT_EQ(item(1, 6).getJsonForKey("comments").count(), 1u);

  // A forward is matched by the forwarded item's id.
  succeed("ZAUploadForwardPost", {{"kForwardPost_Int64_Objectid", 46}}, 2);
  // 46 is the "rid" inside "sub_info"; the item's own is 45.
  EXPECT_EQ(item(2, 5).getLongLongForKey("tnum"), 1);

  // A record forward by either id, records only.
  succeed("ZAUploadRecordForward", {{"kRecordForward_Int64_RecordId", 42}}, 2);
  EXPECT_EQ(item(1, 1).getLongLongForKey("tnum"), 2);
  // Item 43 exists but has ntype 1 instead of 1018, so it is left alone and no notice is sent.
  succeed("ZAUploadRecordForward", {{"kRecordForward_Int64_RecordId", 43}}, 0);
  EXPECT_EQ(item(1, 2).getLongLongForKey("tnum"), 0);

  // A group comment: group topics only, with the author and the content as segments.
  succeed("ZATeamPostComment", {{"objid", "44"}, {"content", "好 @10003(#王芳#)"}}, 2);
  // Two held items carry topic_id "44"; this is the one named "topicnews".
  ZEJson topic = item(1, 3);
  EXPECT_EQ(topic.getLongLongForKey("cnum"), 2);
  ZEJson comment = topic.getJsonForKey("comments").getJsonForIndex(0);
  EXPECT_EQ(comment.getStringForKey("source_comment_id"), "0");
  EXPECT_EQ(comment.getJsonForKey("user").getStringForKey("uid"), "10001");
  EXPECT_EQ(comment.getJsonForKey("content").getJsonForIndex(2).getJsonForKey("c").getStringForKey("name"),
            "王芳");
  // The "addgroup" item with the same topic_id keeps its count of 0.
  EXPECT_EQ(item(1, 4).getLongLongForKey("cnum"), 0);

  // A like: counted and marked, unless the sender already did.
  succeed("ZAPraiseData", {{"itemId", "43"}, {"kSend_Praise_Have_Modify_Fake_Data", 1}}, 0);
  // The flag says the sender has already changed the data, so the 2 stays and the like is not
  // counted twice.
  EXPECT_EQ(item(1, 2).getLongLongForKey("upnum"), 2);
  succeed("ZAPraiseData", {{"itemId", "42"}}, 2);
  EXPECT_EQ(item(1, 1).getLongLongForKey("upnum"), 1);  // "x" read as 0
  EXPECT_EQ(item(1, 1).getIntForKey("zan"), 1);

  // Nothing matches: nothing is announced.
  succeed("ZAUploadCommentPost", {{"threadId", 999}, {"content", "x"}}, 0);
}

TEST_F(FeedPatchTest, PatchesFromAnotherThreadWaitForTheMainThread) {
  auto task = ZETask::createWithSender(nullptr, "ZAPraiseData", 0, 0);
  task->argDict()->set("itemId", 43);
  // The join ensures that the call has returned before the next line looks: the item is still
  // unpatched, and the change comes only when the wait below runs the main loop.
  std::thread([&] { feedData()->requestSuccessForTask(task); }).join();
  EXPECT_EQ(item(1, 2).getLongLongForKey("upnum"), 2);  // not touched from there
  ASSERT_TRUE(waitFor([&] { return observer_->count("modify") == 2; }));
  EXPECT_EQ(item(1, 2).getLongLongForKey("upnum"), 3);
  for (const auto& e : observer_->events()) EXPECT_TRUE(e.onMainThread);
}

class NewFeedCheckTest : public FeedDataTest {
 protected:
  // Registered under this fixture's address; the callback writes to a member, so it must not
  // outlive the test.
  void SetUp() override {
    FeedDataTest::SetUp();
    base::NotificationCenter::defaultCenter().addObserver(this, ZADynamicCheckNewManager::kNotification,
                                                          [this](const base::Notification&) { ++notices_; });
  }
  void TearDown() override {
    // The manager is shared, so its loop would go on into later tests. It is stopped before the
    // notification observer is taken away.
    ZADynamicCheckNewManager::sharedInstance().stopCheckNewDynamicLoopService();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    FeedDataTest::TearDown();
  }
  // A member, so the manual clock is in place before SetUp runs and before any check is scheduled.
  testing_support::ScopedManualClock clock_{1700000000.0};
  int notices_ = 0;
};

TEST_F(NewFeedCheckTest, ChecksEveryThirtySecondsAndFollowsNewPosts) {
  auto& manager = ZADynamicCheckNewManager::sharedInstance();
  // With nothing held the check asks about everything: the sandbox's feed is newer.
  manager.startCheckNewDynamicLoopService();
  manager.startCheckNewDynamicLoopService();  // one schedule, not two (the engine merges the two asks)
  ASSERT_TRUE(waitFor([&] { return notices_ >= 1; }));
  base::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(manager.hasNewDynamic());
  // The number of notices so far is not fixed, so the steps below count from here.
  int seen = notices_;

  // After a refresh the newest item is held, sign and all: nothing new.
  ASSERT_TRUE(load(0));
  // Steps to one second short of the interval, then over it, to pin the period at exactly 30
  // seconds.
  clock_->advance(29.0);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(notices_, seen);
  clock_->advance(1.0);
  ASSERT_TRUE(waitFor([&] { return notices_ == seen + 1; }));
  // A notice is posted even when the check finds nothing; listeners have to read this flag, which
  // goes back to false.
  EXPECT_FALSE(manager.hasNewDynamic());

  // A friend posts: the next check says so.
  sandbox::RecordRow post;
  post.uid = 10002;
  post.content = "新鲜出炉";
  ASSERT_TRUE(sandbox::FeedWorld::recordPosted(server_->database(), post, 1));
  clock_->advance(30.0);
  ASSERT_TRUE(waitFor([&] { return notices_ == seen + 2; }));
  EXPECT_TRUE(manager.hasNewDynamic());
  EXPECT_EQ(server_->rejectedCount(), 0);

  // Signed out, the loop goes on without asking.
  ZAConfigs::sharedInstance().clearLoginInfo();
  clock_->advance(30.0);
  base::RunLoop::main().runUntilIdle();
  // The wait is expected to fail. Its short limit is all that bounds how long a stray notice is
  // looked for.
  EXPECT_FALSE(waitFor([&] { return notices_ > seen + 2; }, 0.3));
  // A call still pending for the manager shows that the loop has rescheduled itself, so checks can
  // resume after a sign-in.
  EXPECT_TRUE(base::RunLoop::main().hasPendingCalls(&manager));
}

}  // namespace
