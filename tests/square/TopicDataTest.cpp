// The topic feed, topic information, the latest topics and the debate calls against
// the sandbox: what each asks for, how answers and pages are kept, where paging ends.

#include "../core/EngineSandbox.h"
#include "sandbox/TopicRoutes.h"
#include "square/ZALatestTopicData.h"
#include "square/ZAPKData.h"
#include "square/ZASearchTopicData.h"
#include "square/ZATopicInfoData.h"

namespace {

using engine_test::kDemoUid;

// Notes the outcome of each finished task in the order it comes in. The errors list grows on
// failures only, so its indexes don't match those of ok: with ok {true, false, false}, errors[0]
// belongs to ok[1].
class Outcomes : public ZEDataObserver {
 public:
  void requestSuccessForTask(const std::shared_ptr<ZETask>&) override { ok.push_back(true); }
  void requestFailedForTask(const std::shared_ptr<ZETask>&, const base::Error& e) override {
    ok.push_back(false);
    errors.push_back(e);
  }
  std::vector<bool> ok;
  std::vector<base::Error> errors;
};

class TopicDataTest : public engine_test::EngineSandboxTest {
 protected:
  // Finds the data object by the class's own kCategory. The cast isn't checked, so the category
  // has to be registered with that very class or one derived from it.
  template <class Data>
  std::shared_ptr<Data> data() {
    return std::static_pointer_cast<Data>(
        ZEDataManager::sharedInstance().getZEDataForCategory(Data::kCategory));
  }
  // Sends a task and waits until its answer has been handled.
  bool load(const char* category, std::int32_t type,
            std::initializer_list<base::Dictionary::Entry> args = {}) {
    // There is no sender, so results show only in the stored data and through observers. In these
    // tests type 0 loads from the start and type 1 asks for the next page.
    auto task = ZETask::createWithSender(nullptr, category, type, kDemoUid);
    for (const auto& [k, v] : args) task->argDict()->set(k, v);
    task->addToEngine();
    // Waits until the engine holds no request at all, not just this one. True means that the
    // answer was handled, not that it was a success: refused votes return true here as well.
    return waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); });
  }
};

TEST_F(TopicDataTest, TopicFeedKeepsItsTopicAndPagesUntilTheServerHasNoMore) {
  auto feed = data<ZASearchTopicData>();
  // "#" is sent as %23 and "&" as %26. Unencoded, "#" would start a fragment and "&" would end the
  // topic after its first word.
  EXPECT_EQ(
      feed->topicPath("#读书&分享#", 20, 20),
      "/capi/"
      "rest.php?method=topic.getRecordTopicList&uid=&topic=%23%E8%AF%BB%E4%B9%A6%26%E5%88%86%E4%BA%AB%23"
      "&start=20&num=20");
  const char* weekend = "#周末去哪儿#";
  ASSERT_TRUE(load(ZASearchTopicData::kCategory, 0, {{"topic", weekend}, {"kBaseData_Int32_Num", 5}}));
  EXPECT_EQ(feed->storedTopic(kDemoUid), weekend);
  EXPECT_EQ(feed->objectListCountForID(kDemoUid), 5);
  EXPECT_TRUE(feed->canGetMoreForID(kDemoUid));
  EXPECT_EQ(feed->getDataStatusForID(kDemoUid)->onlineStatus(), 1);

  std::int32_t held = 5;
  // The limit of 40 pages only keeps the loop from running forever if the server kept promising
  // more. The check behind the loop tells the two ways out apart.
  for (int page = 0; page < 40 && feed->canGetMoreForID(kDemoUid); ++page) {
    ASSERT_TRUE(load(ZASearchTopicData::kCategory, 1, {{"topic", weekend}, {"kBaseData_Int32_Num", 5}}));
    // While there is more to get, each page must make the list longer; one that adds nothing fails
    // here.
    EXPECT_GT(feed->objectListCountForID(kDemoUid), held);
    held = feed->objectListCountForID(kDemoUid);
  }
  EXPECT_FALSE(feed->canGetMoreForID(kDemoUid));
  // A page past the end brings nothing and keeps "hasmore" at 0.
  ASSERT_TRUE(load(ZASearchTopicData::kCategory, 1, {{"topic", weekend}, {"kBaseData_Int32_Num", 5}}));
  EXPECT_EQ(feed->objectListCountForID(kDemoUid), held);
  EXPECT_EQ(feed->getZEJsonObjectForID(kDemoUid).getLongLongForKey("hasmore"), 0);

  // A refresh replaces the whole answer; a late page of the topic before is not
  // added to it.
  ASSERT_TRUE(
      load(ZASearchTopicData::kCategory, 0, {{"topic", "#手机桔瓦发语音#"}, {"kBaseData_Int32_Num", 2}}));
  EXPECT_EQ(feed->storedTopic(kDemoUid), "#手机桔瓦发语音#");
  EXPECT_EQ(feed->objectListCountForID(kDemoUid), 2);
  ASSERT_TRUE(load(ZASearchTopicData::kCategory, 1, {{"topic", weekend}, {"kBaseData_Int32_Num", 5}}));
  // The late page was asked for another topic than the one now stored, so it is dropped and the
  // count stays at 2. Added, its records would have mixed two topics in one list.
  EXPECT_EQ(feed->objectListCountForID(kDemoUid), 2);
}

TEST_F(TopicDataTest, HotForwardsArePatchedLikeTheFeedUnderTheirOwnName) {
  auto hot = data<ZAHotForwardRecordsData>();
  ASSERT_TRUE(load(ZAHotForwardRecordsData::kCategory, 0,
                   {{"topic", "#手机桔瓦发语音#"}, {"kBaseData_Int32_Num", 20}}));
  ZEJson list = hot->objectListDataForID(kDemoUid);
  ASSERT_GT(list.count(), 1u);
  EXPECT_GE(list.getJsonForIndex(0).getLongLongForKey("tnum"),
            list.getJsonForIndex(1).getLongLongForKey("tnum"));

  std::vector<std::string> modified;
  struct Modified : ZEDataObserver {
    std::vector<std::string>* out = nullptr;
    void requestDataModifyForTask(const std::shared_ptr<ZETask>& t) override {
      out->push_back(t->dataCategory().text());
    }
  };
  auto watcher = std::make_shared<Modified>();
  watcher->out = &modified;
  ZEEngine::sharedInstance().addDataObserver(watcher, ZAHotForwardRecordsData::kCategory);
  // Taken before the like and read again after it: the new values show up in this same object, so
  // it shares its content with the stored list and isn't a copy.
  ZEJson item = list.getJsonForIndex(0);
  std::int64_t likes = item.getLongLongForKey("upnum");
  // This like is never sent. Its success is announced to the engine by hand, which is enough for
  // the feed to find the record by its rid, raise upnum by one and set zan.
  auto like = ZETask::createWithSender(nullptr, "ZAPraiseData", 0, 0);
  like->argDict()->set("itemId", item.getStringForKey("rid"));
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(like);
  ASSERT_TRUE(waitFor([&] { return !modified.empty(); }));
  // The change is announced under the hot forwards' own category, not under the like's, so the
  // screens watching that list are told.
  EXPECT_EQ(modified.front(), ZAHotForwardRecordsData::kCategory);
  EXPECT_EQ(item.getLongLongForKey("upnum"), likes + 1);
  EXPECT_EQ(item.getIntForKey("zan"), 1);
  // The watcher writes into a vector that lives only as long as this test, so it must not be
  // called after it.
  ZEEngine::sharedInstance().removeDataObserver(watcher);
}

TEST_F(TopicDataTest, TopicInformationSendsTheWordEncoded) {
  // Unencoded, "&" would cut the word short and the server would describe "读书".
  ASSERT_TRUE(load(ZATopicInfoData::kCategory, 0, {{ZATopicInfoData::kArgWord, "读书&分享"}}));
  ZEJson info = data<ZATopicInfoData>()->getZEJsonObjectForID(kDemoUid).getJsonForKey("topicInfo");
  EXPECT_EQ(info.getStringForKey("title"), "#读书&分享#");
}

TEST_F(TopicDataTest, LatestTopicsPageFromTheCountHeld) {
  auto topics = data<ZALatestTopicData>();
  ASSERT_TRUE(load(ZALatestTopicData::kCategory, 0));
  EXPECT_EQ(topics->topicList(kDemoUid).count(), 20u);
  // The second page is asked from the 20 topics held and brings the rest of the sandbox's words.
  ASSERT_TRUE(load(ZALatestTopicData::kCategory, 1));
  ZEJson list = topics->topicList(kDemoUid);
  ASSERT_EQ(list.count(), sandbox::TopicRoutes::topicWords().size());
  // Index 20 is the first topic of the second page. If it matches the sandbox's word 20, nothing
  // was skipped or repeated where the pages join.
  EXPECT_EQ(list.getJsonForIndex(20).getStringForKey("tword"), sandbox::TopicRoutes::topicWords()[20]);
  // A page past the end adds nothing.
  ASSERT_TRUE(load(ZALatestTopicData::kCategory, 1));
  EXPECT_EQ(topics->topicList(kDemoUid).count(), sandbox::TopicRoutes::topicWords().size());
  // A refresh starts over.
  ASSERT_TRUE(load(ZALatestTopicData::kCategory, 0));
  EXPECT_EQ(topics->topicList(kDemoUid).count(), 20u);
}

TEST_F(TopicDataTest, DebateInformationOpinionsAndOneVotePerUser) {
  ASSERT_TRUE(load(ZAPKInfoData::kCategory, 0, {{"topicid", "301"}}));
  ZEJson info = data<ZAPKInfoData>()->getZEJsonObjectForID(kDemoUid).getJsonForKey("data");
  EXPECT_EQ(info.getStringForKey("tword"), "红蓝大战");
  EXPECT_EQ(info.getIntForKey("redtotal"), 12);
  EXPECT_EQ(info.getIntForKey("bluetotal"), 0);
  ASSERT_TRUE(load(PKRecordData::kCategory, 0, {{"topicid", "301"}}));
  ASSERT_TRUE(load(PKRecordBlueData::kCategory, 0, {{"topicid", "301"}}));
  EXPECT_EQ(data<PKRecordData>()
                ->getZEJsonObjectForID(kDemoUid)
                .getJsonForKey("data")
                .getJsonForKey("recordlist")
                .count(),
            3u);
  EXPECT_EQ(data<PKRecordBlueData>()
                ->getZEJsonObjectForID(kDemoUid)
                .getJsonForKey("data")
                .getJsonForKey("recordlist")
                .count(),
            2u);

  // The observer is needed because load() returns true for refused votes too; only its lists tell
  // success from failure.
  auto outcomes = std::make_shared<Outcomes>();
  ZEEngine::sharedInstance().addDataObserver(outcomes, PKVoteData::kCategory);
  // A vote for blue, which has pktype "1". The next one is for red by the same user and is
  // refused; the third names topic 999 and fails for another reason.
  ASSERT_TRUE(load(PKVoteData::kCategory, 0, {{"topicid", "301"}, {"pktype", "1"}}));
  ASSERT_TRUE(load(PKVoteData::kCategory, 0, {{"topicid", "301"}, {"pktype", "0"}}));
  ASSERT_TRUE(load(PKVoteData::kCategory, 0, {{"topicid", "999"}, {"pktype", "0"}}));
  // An assertion that stops the test, because the lines below read errors[0] and errors[1], which
  // exist only if both later votes failed.
  ASSERT_EQ(outcomes->ok, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(outcomes->errors[0].code, PKVoteData::kAlreadyVoted);
  EXPECT_NE(outcomes->errors[1].code, PKVoteData::kAlreadyVoted);
  ZEEngine::sharedInstance().removeDataObserver(outcomes);
  // The information held dates from before the vote, so it is loaded again. Only the accepted vote
  // counts: blue goes from 0 to 1.
  ASSERT_TRUE(load(ZAPKInfoData::kCategory, 0, {{"topicid", "301"}}));
  info = data<ZAPKInfoData>()->getZEJsonObjectForID(kDemoUid).getJsonForKey("data");
  EXPECT_EQ(info.getIntForKey("bluetotal"), 1);
}

}  // namespace
