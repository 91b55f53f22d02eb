// The topic side over HTTP against the sandbox: comments arrive with their
// authors in front, the list patches change only what they should and announce
// each change once, likers stay apart by topic, and actions never cancel each other.

#include <gtest/gtest.h>

#include <limits>

#include "GroupSandbox.h"
#include "groups/ZATeamLikeTopicData.h"
#include "groups/ZATeamTopicData.h"
#include "groups/ZATeamTopicListData.h"

namespace group_test {
namespace {

// Runs topic fetches and actions against the sandbox, then reads back the JSON the data stores
// hold for a group, a topic or the demo user. A test first fills the stores, then hands a task to
// the patch functions and compares counts, rows and announcements. Rows taken from a store share
// its data, so one picked up before a patch shows the patched values afterwards, and writing to it
// changes what the store holds. A patch alone changes only the held lists, so tests that need the
// server to agree run the task first.
const std::string kMe = std::to_string(kDemoUid);
// Lists are held under this id while the task arguments spell the group as "101". The two must
// name the same group, or the patches would miss the lists checked here.
constexpr std::int64_t kGid = GroupRoutes::kAdminGid;

class TopicDataTest : public GroupDataFixture {
 protected:
  void loadList(const char* category) {
    // Asks for the first page of 20, which the later counts of 20 and, after a delete, 19 rely on.
    runOk(category, kGid, args({{"gid", "101"}, {"start", "0"}, {"num", "20"}}));
  }
  static ZEJson topics(const char* category) {
    return held(category, kGid).getJsonForKey("data").getJsonForKey("topic_list");
  }
  // Returns the row with this topicid, or an empty ZEJson when the list lacks it. Tests read that
  // empty result's json() as proof that a topic is gone.
  static ZEJson topicOf(const ZEJson& list, const std::string& id) {
    for (std::size_t i = 0; i < list.count(); ++i)
      if (std::string(list.getJsonForIndex(int(i)).getStringForKey("topicid")) == id)
        return list.getJsonForIndex(int(i));
    return {};
  }
  // A finished task as the uploads and actions hand it to the patches.
  static std::shared_ptr<ZETask> finished(const char* category, base::DictionaryRef a) {
    // The id is 0 because the patches find their topic through the arguments. Nothing is sent
    // until a test passes the task to run().
    return makeTask(category, 0, a);
  }
};

TEST_F(TopicDataTest, CommentsArriveWithTheirAuthorInFront) {
  loadList(ZATeamGetTopicListNew::kCategory);
  ZEJson list = topics(ZATeamGetTopicListNew::kCategory);
  ASSERT_EQ(list.count(), 20u);
  // Counts the comments across all topics, so the checks in the loop cannot pass merely because
  // every comment_list was empty.
  std::size_t seen = 0;
  for (std::size_t t = 0; t < list.count(); ++t) {
    const ZEJson& comments = list.getJsonForIndex(int(t)).getJsonForKey("comment_list");
    for (std::size_t c = 0; c < comments.count(); ++c, ++seen) {
      const ZEJson& comment = comments.getJsonForIndex(int(c));
      const ZEJson& first = comment.getJsonForKey("content").getJsonForIndex(0);
      // The author is a part of type "2" whose "c" is a dictionary. In the topic lists the
      // full-width colon belongs to the name itself.
      EXPECT_EQ(std::string(first.getStringForKey("t")), "2");
      EXPECT_EQ(std::string(first.getJsonForKey("c").getStringForKey("name")),
                std::string(comment.getStringForKey("name")) + "：");
      // Looks at the stored value's own type, so a uid or gender held as a number fails here.
      EXPECT_TRUE(first.getJsonForKey("c").getObjectForKey("uid").isString());
      EXPECT_TRUE(first.getJsonForKey("c").getObjectForKey("gender").isString());
    }
  }
  EXPECT_GT(seen, 10u);

  // The comment list puts the author and a colon before the server's text.
  runOk(ZATeamCommentListData::kCategory, 7006, args({{"topicid", "7006"}, {"gid", "101"}}));
  ZEJson comments =
      held(ZATeamCommentListData::kCategory, 7006).getJsonForKey("data").getJsonForKey("comment_list");
  ASSERT_GT(comments.count(), 0u);
  const ZEJson& content = comments.getJsonForIndex(0).getJsonForKey("content");
  EXPECT_EQ(std::string(content.getJsonForIndex(0).getStringForKey("t")), "2");
  // Here the colon is a part of its own and a plain ASCII one, unlike in the topic lists. Author,
  // colon and the server's text make the three parts counted below.
  EXPECT_EQ(std::string(content.getJsonForIndex(1).getStringForKey("c")), ":");
  EXPECT_EQ(content.count(), 3u);
}

TEST_F(TopicDataTest, ACommentPatchesOnlyAHeldTopicAndCountsItEvenWithoutACommentList) {
  loadList(ZATeamGetTopicListNew::kCategory);
  loadList(ZATeamGetTopicListHot::kCategory);
  ZEJson list = topics(ZATeamGetTopicListNew::kCategory);
  // Picks the first topic of each kind. Both must exist in the sandbox's list, otherwise the cases
  // below would run with an empty id.
  std::string withComments, without;
  for (std::size_t i = 0; i < list.count(); ++i) {
    const ZEJson& t = list.getJsonForIndex(int(i));
    if (t.getJsonForKey("comment_list").count() > 0 && withComments.empty())
      withComments = t.getStringForKey("topicid");
    if (t.getJsonForKey("comment_list").count() == 0 && without.empty())
      without = t.getStringForKey("topicid");
  }
  ASSERT_FALSE(withComments.empty());
  ASSERT_FALSE(without.empty());
  // One held topic has lost its comment array: nothing can go in there, but the
  // server has the comment, so the count grows all the same.
  topicOf(list, without).setDataForKey(base::Value("none"), "comment_list");
  // The reply list is watched although it is never loaded, so that its silence can be checked at
  // the end.
  watch({ZATeamGetTopicListNew::kCategory, ZATeamGetTopicListHot::kCategory,
         ZATeamGetTopicListReply::kCategory});

  // "changes" means the count grows and the list announces it; "inserted" means the comment also
  // goes into comment_list. The topic without an array is {true, false}: cnum goes up by one while
  // comment_list stays "none". No list holds 999999, so nothing is announced for it.
  struct Case {
    std::string topicid;
    bool changes;
    bool inserted;
  } cases[] = {{withComments, true, true}, {without, true, false}, {"999999", false, false}};
  for (const auto& c : cases) {
    long long cnum = topicOf(list, c.topicid).getLongLongForKey("cnum");
    std::size_t comments = topicOf(list, c.topicid).getJsonForKey("comment_list").count();
    // heard() keeps a running total over the cases, so each case compares against its own starting
    // value.
    std::size_t before = heard(ZATeamGetTopicListNew::kCategory, kGid);
    // Each case needs a fresh task, because a task that has been patched in once is ignored when
    // it is heard again.
    auto post =
        finished("ZATeamPostComment", args({{"gid", "101"}, {"topicid", c.topicid}, {"content", "顶 @你"}}));
    ZATeamTopicListBase::postTopicCommentOnAll(post);
    ZATeamTopicListBase::postTopicCommentOnAll(post);  // heard twice, patched once
    EXPECT_EQ(heard(ZATeamGetTopicListNew::kCategory, kGid) - before, c.changes ? 1u : 0u) << c.topicid;
    if (!c.changes) {
      EXPECT_EQ(topicOf(list, c.topicid).getLongLongForKey("cnum"), cnum) << c.topicid;
      continue;
    }
    ZEJson topic = topicOf(list, c.topicid);
    EXPECT_EQ(topic.getLongLongForKey("cnum"), cnum + 1) << c.topicid;
    if (!c.inserted) {
      EXPECT_EQ(std::string(topic.getStringForKey("comment_list")), "none");
      continue;
    }
    ASSERT_EQ(topic.getJsonForKey("comment_list").count(), comments + 1);
    // The new comment goes to the front and has the shape of a loaded one: the author part comes
    // first, and source id "0" marks it as answering no other comment.
    ZEJson mine = topic.getJsonForKey("comment_list").getJsonForIndex(0);
    EXPECT_EQ(mine.getJsonForKey("user").getIdForKey("uid").value(), kDemoUid);
    EXPECT_EQ(std::string(mine.getJsonForKey("content").getJsonForIndex(0).getStringForKey("t")), "2");
    EXPECT_EQ(std::string(mine.getStringForKey("source_comment_id")), "0");
  }
  // The reply list was never loaded for the group: it announced nothing.
  EXPECT_EQ(heard(ZATeamGetTopicListReply::kCategory, kGid), 0u);
}

TEST_F(TopicDataTest, ADeletedTopicLeavesEveryListThatHeldIt) {
  loadList(ZATeamGetTopicListNew::kCategory);
  loadList(ZATeamGetTopicListHot::kCategory);
  // Any row would do, provided the hot list holds the same topic, which the next line makes sure
  // of.
  std::string id = topics(ZATeamGetTopicListNew::kCategory).getJsonForIndex(3).getStringForKey("topicid");
  ASSERT_TRUE(topicOf(topics(ZATeamGetTopicListHot::kCategory), id).json());
  watch({ZATeamGetTopicListNew::kCategory, ZATeamGetTopicListHot::kCategory,
         ZATeamGetTopicListTodayHot::kCategory});
  auto del =
      finished("ZATeamAdminDeleteGroupTopic", args({{"gid", "101"}, {"topicid", id}, {"authorid", "1"}}));
  // The delete has to reach the server before the patches run, since the topic page is asked for
  // again at the end.
  ASSERT_TRUE(run(del).has_value());
  ZATeamTopicListBase::topicDeleteOnAll(del);
  ZATeamTopicListBase::topicDeleteOnAll(del);
  EXPECT_FALSE(topicOf(topics(ZATeamGetTopicListNew::kCategory), id).json());
  EXPECT_FALSE(topicOf(topics(ZATeamGetTopicListHot::kCategory), id).json());
  // Exactly one row is gone after two calls: 20 - 1 = 19.
  EXPECT_EQ(topics(ZATeamGetTopicListNew::kCategory).count(), 19u);
  EXPECT_EQ(heard(ZATeamGetTopicListNew::kCategory, kGid), 1u);
  EXPECT_EQ(heard(ZATeamGetTopicListHot::kCategory, kGid), 1u);
  EXPECT_EQ(heard(ZATeamGetTopicListTodayHot::kCategory, kGid), 0u);
  // The server gone the same way: the topic page hears it as deleted.
  runOk(ZATeamGetTopicDetailData::kCategory, std::stoll(id),
        args({{"fuid", kMe}, {"topicid", id}, {"gid", "101"}}));
  // The request itself succeeds; the deletion arrives as an errno inside the stored data, not as a
  // failed task.
  EXPECT_EQ(std::string(held(ZATeamGetTopicDetailData::kCategory, std::stoll(id))
                            .getJsonForKey("data")
                            .getStringForKey("errno")),
            "40003");
}

TEST_F(TopicDataTest, TheCollectedListPagesFromWhatItHoldsAndFollowsPatches) {
  // Reads the store anew on each call, so it also sees a list replaced by a later fetch.
  auto collected = [] {
    return held(ZATeamGetMyCollectListData::kCategory, kDemoUid).getJsonForKey("data").getJsonForKey("list");
  };
  runOk(ZATeamGetMyCollectListData::kCategory, kDemoUid, args({}));
  ASSERT_EQ(collected().count(), 3u);
  // The last argument asks for a further page. Its start is the number of topics held, 3, and not
  // a multiple of the page size of 20.
  EXPECT_NE(rurlOf(makeTask(ZATeamGetMyCollectListData::kCategory, kDemoUid, args({}), 1))
                .find("bbs.getMyCollectList&start=3&num=20&"),
            std::string::npos);
  std::string first = collected().getJsonForIndex(0).getStringForKey("topicid");
  long long cnum = collected().getJsonForIndex(0).getLongLongForKey("cnum");
  // No gid is given: the collected list finds the topic by topicid alone.
  ZATeamGetMyCollectListData::onPostComment(
      finished("ZATeamPostComment", args({{"topicid", first}, {"content", "好"}})));
  EXPECT_EQ(collected().getJsonForIndex(0).getLongLongForKey("cnum"), cnum + 1);
  auto cancel = finished(ZATeamCancelCollectTopic::kCategory, args({{"topicid", first}, {"gid", "101"}}));
  ASSERT_TRUE(run(cancel).has_value());
  ZATeamGetMyCollectListData::onCancelCollect(cancel);
  EXPECT_EQ(collected().count(), 2u);
  // Fetching again shows that the server dropped the topic too, and that the 2 was not just the
  // local patch.
  runOk(ZATeamGetMyCollectListData::kCategory, kDemoUid, args({}));
  EXPECT_EQ(collected().count(), 2u);
}

TEST_F(TopicDataTest, ACommentReachesEveryTopicListOnceHoweverManyScreensHearIt) {
  // Collecting must come before the collected list is loaded, so that 7003 is held in both lists.
  ASSERT_TRUE(run(finished(ZATeamDoCollectTopic::kCategory, args({{"topicid", "7003"}, {"gid", "101"}})))
                  .has_value());
  loadList(ZATeamGetTopicListNew::kCategory);
  runOk(ZATeamGetMyCollectListData::kCategory, kDemoUid, args({}));
  auto collected = [] {
    return held(ZATeamGetMyCollectListData::kCategory, kDemoUid).getJsonForKey("data").getJsonForKey("list");
  };
  ZEJson inGroup = topicOf(topics(ZATeamGetTopicListNew::kCategory), "7003");
  ZEJson inCollected = topicOf(collected(), "7003");
  ASSERT_TRUE(inGroup.json().isDictionary() && inCollected.json().isDictionary());
  // One baseline serves both rows, as both come from the same server topic.
  long long before = inGroup.getLongLongForKey("cnum");
  std::size_t shown = inCollected.getJsonForKey("comment_list").count();
  auto post = finished("ZATeamPostComment", args({{"gid", "101"}, {"topicid", "7003"}, {"content", "同意"}}));
  // The group page and the collected posts both hear of it.
  ZATeamTopicListBase::onTopicCommentPosted(post);
  ZATeamTopicListBase::onTopicCommentPosted(post);
  EXPECT_EQ(inGroup.getLongLongForKey("cnum"), before + 1);
  EXPECT_EQ(inCollected.getLongLongForKey("cnum"), before + 1);
  EXPECT_EQ(inCollected.getJsonForKey("comment_list").count(), shown + 1);

  // A count at the top of the range (or past it) does not wrap.
  constexpr long long kTop = std::numeric_limits<long long>::max();
  // Adding one to this value would overflow a signed 64-bit integer. The write goes straight into
  // the held row.
  inCollected.setDataForKey(base::Value(kTop), "cnum");
  // This has to be a new task, as the earlier one has already been counted.
  ZATeamTopicListBase::onTopicCommentPosted(
      finished("ZATeamPostComment", args({{"gid", "101"}, {"topicid", "7003"}, {"content", "再顶"}})));
  // The count is capped at the 32-bit maximum, 2147483647, so the oversized value comes down to
  // it.
  EXPECT_EQ(inCollected.getLongLongForKey("cnum"), std::numeric_limits<std::int32_t>::max());
}

TEST_F(TopicDataTest, LikersOfEachTopicStayUnderThatTopic) {
  // Both likes carry the same user as task id and differ only in the topicid argument.
  for (const char* topic : {"7001", "7002"}) {
    auto like = makeTask(ZATeamLikeTopicData::kCategory, kDemoUid,
                         args({{"uid", "10002"}, {"topicid", topic}, {"gid", "101"}}));
    ASSERT_TRUE(run(like).has_value());
  }
  runOk(ZATeamGetLikeTopicList::kCategory, 7001, args({{"fuid", kMe}, {"topicid", "7001"}, {"gid", "101"}}));
  runOk(ZATeamGetLikeTopicList::kCategory, 7003, args({{"fuid", kMe}, {"topicid", "7003"}, {"gid", "101"}}));
  auto likers = [](std::int64_t topic) {
    return held(ZATeamGetLikeTopicList::kCategory, topic).getJsonForKey("data").getJsonForKey("like_user");
  };
  ASSERT_EQ(likers(7001).count(), 1u);
  EXPECT_EQ(likers(7001).getJsonForIndex(0).getIdForKey("uid").value(), kDemoUid);
  // 7003 was not liked here, so its list stays empty even though the same user liked two other
  // topics.
  EXPECT_EQ(likers(7003).count(), 0u);
}

TEST_F(TopicDataTest, ActionsNeverCancelOneAnother) {
  // Both likes are out at once; each reaches the server and each sender hears back.
  auto collected = [] {
    return held(ZATeamGetMyCollectListData::kCategory, kDemoUid)
        .getJsonForKey("data")
        .getJsonForKey("list")
        .count();
  };
  runOk(ZATeamGetMyCollectListData::kCategory, kDemoUid, args({}));
  // The count is taken before the calls, so the final check does not depend on how many topics
  // were already collected.
  std::size_t before = collected();
  // Holds the server's answers until every task has been added. Without this an early task could
  // finish before the next one starts, and the two would never overlap.
  server_->holdCalls();
  std::vector<std::shared_ptr<ZETask>> tasks;
  // Observes all three categories before any task is added, so no success can be missed.
  auto waiter = std::make_shared<engine_test::RecordingObserver>();
  for (const char* category :
       {ZATeamLikeTopicData::kCategory, "ZATeamJoinGroup", ZATeamDoCollectTopic::kCategory})
    ZEEngine::sharedInstance().addDataObserver(waiter, category);
  // The two likes share category and id and differ only in their arguments, as do the two joins
  // below. The collects differ in id as well.
  for (const char* topic : {"7010", "7011"})
    tasks.push_back(makeTask(ZATeamLikeTopicData::kCategory, kDemoUid,
                             args({{"uid", "10002"}, {"topicid", topic}, {"gid", "101"}})));
  for (const char* topic : {"7010", "7011"})
    tasks.push_back(makeTask(ZATeamDoCollectTopic::kCategory, std::stoll(topic),
                             args({{"topicid", topic}, {"gid", "101"}})));
  for (const char* gid : {"140", "141"})
    tasks.push_back(makeTask("ZATeamJoinGroup", kDemoUid, args({{"TEAM_JOIN_GROUP_IDS", gid}})));
  for (const auto& t : tasks) ASSERT_TRUE(ZEEngine::sharedInstance().addTask(t));
  server_->releaseCalls();
  // Answers come back asynchronously, so this waits until all 2 + 2 + 2 = 6 tasks have reported
  // success.
  EXPECT_TRUE(waitFor([&] { return waiter->count("success") == tasks.size(); })) << waiter->count("success");
  ZEEngine::sharedInstance().removeDataObserver(waiter);
  // Asks the server itself about the second liked topic, as a success notice alone does not show
  // that the like was stored.
  runOk(ZATeamGetTopicDetailData::kCategory, 7011,
        args({{"fuid", kMe}, {"topicid", "7011"}, {"gid", "101"}}));
  EXPECT_TRUE(
      held(ZATeamGetTopicDetailData::kCategory, 7011).getJsonForKey("data").getBoolForKey("like_flag"));
  runOk(ZATeamGetMyCollectListData::kCategory, kDemoUid, args({}));
  // 7010 and 7011 must both have been added, giving two more than before.
  EXPECT_EQ(collected(), before + 2);
}

}  // namespace
}  // namespace group_test
