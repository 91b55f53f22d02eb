// The group categories over HTTP against the sandbox: what each request says,
// how answers are kept, and the patches after a join, a quit, a removal and a
// notice.

#include <gtest/gtest.h>

#include "GroupSandbox.h"
#include "core/ZEDataRequest.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamLikeTopicData.h"
#include "groups/ZATeamTopicData.h"
#include "groups/ZATeamTopicListData.h"

namespace group_test {
namespace {

// Larger than 32 bits can hold: 5000000001 cut down to them would read 705032705.
constexpr std::int64_t kBig = GroupRoutes::kBigGid;
const std::string kMe = std::to_string(kDemoUid);

// Each case makes a task from its arguments and looks for a piece of the resulting path. The
// pieces end in "&", so a value must match to its end: "gid=101&" is not found in "gid=1015&".
TEST_F(GroupDataFixture, EveryRequestNamesItsCallWithIdsWholeAndValuesEncoded) {
  // The ids to join are cleaned and sent with bare commas: "101,,5000000001, x," loses its empty
  // and non-numeric parts. Invited ids are encoded as one value, so their comma becomes %2C. A uid
  // of "1&gid=2#x" is encoded as well and cannot add a parameter of its own.
  struct Case {
    const char* category;
    base::DictionaryRef a;
    // 0 asks for the first page and 1 for a further one. The comment list appears with both and
    // expects the same path, as its start and num are fixed.
    int type;
    std::string expected;
  } cases[] = {
      {"ZATeamGetMyJoinGroup", args({{"uid", kMe}}), 0, "method=bbs.getMyJoinGroup&fuid=10001&"},
      {"ZATeamGetHistoryGroup", args({{"uid", "1&gid=2#x"}}), 0, "bbs.getHistoryGroup&fuid=1%26gid%3D2%23x&"},
      {"ZATeamGetCategoryGroup", args({{"uid", kMe}, {"cateid", "3"}, {"start", 20}, {"num", "10"}}), 1,
       "bbs.getCategoryGroup&fuid=10001&cateid=3&start=20&num=10&"},
      {"ZATeamJoinGroup", args({{"TEAM_JOIN_GROUP_IDS", "101,,5000000001, x,"}}), 0,
       "method=bbs.joinGroup&gids=101,5000000001&"},
      {"ZATeamGetRandomGroup", args({}), 0, "method=bbs.getRandomGroup&"},
      {"ZATeamGetGroupMember",
       args({{"uid", kMe},
             {"gid", static_cast<long long>(kBig)},
             {"start", "20"},
             {"num", "10"},
             {"before", "0"}}),
       1, "bbs.getGroupMember&fuid=10001&gid=5000000001&start=20&num=10&before=0&"},
      {"ZATeamGetGroupDetail", args({{"gid", "5000000001"}, {"uid", kMe}}), 0,
       "bbs.getGroupDetail&gid=5000000001&fuid=10001&"},
      {"ZATeamGetNewMsgNumData", args({}), 0, "method=bbs.getNewMsgNum&fuid=10001&"},
      {"ZATeamQuitGroupData", args({{"gids", "101"}, {"uid", "10005"}, {"admin", "1"}}), 0,
       "bbs.quitGroup&gids=101&fuid=10005&admin=1&"},
      {"ZATeamInviteData", args({{"TEAM_INVITE_IDS", "10002,10003"}, {"TEAM_INVITE_GID", "101"}}), 0,
       "bbs.invite&uids=10002%2C10003&gid=101&"},
      {"ZATeamFavoriteData", args({}), 0, "method=bbs.getFavoriteGroup&"},
      {"ZATeamHotListData", args({}), 1, "method=bbs.getHotGroup&"},
      {"ZATeamCategoryListData", args({}), 0, "method=bbs.getCategoryList&fuid=10001&"},
      {"ZATeamGetInterestingGroups", args({}), 0, "method=bbs.getInterestingGroups&"},
      {"ZATeamPostBbsBulletin", args({{"content", "周末&聚会=#1"}, {"gid", "101"}, {"uid", kMe}}), 0,
       "bbs.postBbsBulletin&content=%E5%91%A8%E6%9C%AB%26%E8%81%9A%E4%BC%9A%3D%231&gid=101&fuid=10001&"},
      // The topic side: every list sends a long group id whole; the hot list keeps its bare "&uid".
      {"ZATeamGetTopicListReply", args({{"gid", "5000000001"}, {"start", "0"}, {"num", "20"}}), 0,
       "bbs.getTopicList&gid=5000000001&type=1&start=0&num=20&"},
      {"ZATeamGetTopicListNew", args({{"gid", static_cast<long long>(kBig)}, {"start", 20}, {"num", 20}}), 1,
       "bbs.getTopicList&gid=5000000001&type=2&start=20&num=20&"},
      {"ZATeamGetTopicListHot", args({{"gid", "5000000001"}, {"start", "0"}, {"num", "20"}}), 0,
       "gid=5000000001&type=3&start=0&num=20&uid&"},
      {"ZATeamGetTopicListTodayHot", args({{"gid", "5000000001"}, {"start", "0"}, {"num", "20"}}), 0,
       "gid=5000000001&type=4&start=0&num=20&"},
      {"ZATeamGetMyCollectListData", args({}), 0, "method=bbs.getMyCollectList&start=0&num=20&"},
      {"ZATeamGetTopicDetailData", args({{"fuid", kMe}, {"topicid", "7001"}, {"gid", "101"}}), 0,
       "method=bbs.getTopicDetail&fuid=10001&topicid=7001&gid=101&"},
      {"ZATeamGetLikeTopicList", args({{"fuid", kMe}, {"topicid", "7001"}, {"gid", "101"}}), 0,
       "bbs.getLikeTopicList&fuid=10001&topicid=7001&gid=101&"},
      {"ZATeamCommentListData", args({{"topicid", "7001"}, {"gid", "101"}}), 0,
       "bbs.getCommentList&start=0&num=20&topicid=7001&gid=101&"},
      {"ZATeamCommentListData", args({{"topicid", "7001"}, {"gid", "101"}}), 1,
       "bbs.getCommentList&start=0&num=20&topicid=7001&gid=101&"},
      {"ZATeamTopicCollectListData", args({{"topicid", "7001"}}), 0,
       "bbs.getTopicCollectList&start=0&num=20&topicid=7001&fuid=10001&"},
      {"ZATeamReportTopicData", args({{"fuid", kMe}, {"topicid", "7001"}, {"gid", "101"}}), 0,
       "method=bbs.reportTopic&fuid=10001&topicid=7001&gid=101&"},
      {"ZATeamLikeTopicData", args({{"uid", "10002"}, {"topicid", "7001"}, {"gid", "101"}}), 0,
       "method=bbs.likeTopic&fuid=10002&topicid=7001&gid=101&"},
      {"ZATeamDoCollectTopic", args({{"topicid", "7001"}, {"gid", "101"}}), 0,
       "bbs.doCollectTopic&topicid=7001&gid=101&"},
      {"ZATeamCancelCollectTopic", args({{"topicid", "7001"}, {"gid", "101"}}), 0,
       "bbs.cancelCollectTopic&topicid=7001&gid=101&"},
      {"ZATeamDeleteTopic", args({{"topicid", "7001"}, {"gid", "101"}}), 0,
       "bbs.deleteTopic&topicid=7001&gid=101&"},
      // Whatever the task says, the administrator deleting is the signed-in user.
      {"ZATeamAdminDeleteGroupTopic",
       args({{"topicid", "7001"}, {"gid", "101"}, {"authorid", "10003"}, {"fuid", "9"}}), 0,
       "bbs.adminDeleteGroupTopic&topicid=7001&gid=101&authorid=10003&fuid=10001&"},
  };
  // Cases with empty arguments that still expect "fuid=10001" show that the category fills in the
  // signed-in user by itself.
  for (const auto& c : cases) {
    // The task's id is 0 throughout, so the ids in the path must come from the arguments or the
    // signed-in user.
    std::string rurl = rurlOf(makeTask(c.category, 0, c.a, c.type));
    EXPECT_NE(rurl.find(c.expected), std::string::npos) << c.category << "\n" << rurl;
  }
  // The notice goes through the upload queue as a POST; the others are plain GETs.
  auto notice = makeTask("ZATeamPostBbsBulletin", 0, args({{"content", "x"}, {"gid", "101"}, {"uid", kMe}}));
  auto bulletin = category<ZATeamPostBbsBulletin>();
  // The category decides this, not the task: further down the same notice is put to
  // ZATeamJoinGroup, which says no.
  EXPECT_TRUE(bulletin->isUploadQueueTask(*notice));
  EXPECT_EQ(bulletin->getDataRequestForTask(notice)->httpMethod(), ZEDataRequest::kHttpPost);
  auto info = bulletin->getUploadQueueItemDetailInfoForTask(*notice);
  // The line shown in the queue is a fixed label followed by the notice's own content, here "x".
  EXPECT_EQ(info->description(), "小组公告:x");
  EXPECT_EQ(info->richdescription()->count(), 2u);
  EXPECT_FALSE(category<ZATeamJoinGroup>()->isUploadQueueTask(*notice));
}

// Type 0 replaces what is held under the id and type 1 appends to its list. runOk sends the task,
// and held then reads the store, so the counts are those of the merged result.
TEST_F(GroupDataFixture, ListsKeepTheirAnswersAndPagesAppendOnlyTheirList) {
  runOk("ZATeamGetMyJoinGroup", kDemoUid, args({{"uid", kMe}}));
  ZEJson mine = held("ZATeamGetMyJoinGroup", kDemoUid).getJsonForKey("data").getJsonForKey("group_list");
  ASSERT_EQ(mine.count(), 5u);
  // The groups are searched for the long id wherever it stands, so the test does not depend on
  // their order.
  bool big = false;
  for (std::size_t i = 0; i < mine.count(); ++i)
    big |= mine.getJsonForIndex(int(i)).getIdForKey("gid").value() == kBig;
  // Fails if the id were cut to 32 bits anywhere between the server and the store.
  EXPECT_TRUE(big);

  // Fetches one page of ten but returns everything held for the group afterwards, so the counts
  // grow from call to call.
  auto members = [&](int type, const char* start) {
    runOk("ZATeamGetGroupMember", GroupRoutes::kAdminGid,
          args({{"uid", kMe}, {"gid", "101"}, {"start", start}, {"num", "10"}, {"before", "0"}}), type);
    return held("ZATeamGetGroupMember", GroupRoutes::kAdminGid).getJsonForKey("data");
  };
  // The first page alone. The marker is then written straight into the held "ginfo", where the
  // next answer would overwrite it if it were taken.
  EXPECT_EQ(members(0, "0").getJsonForKey("list").count(), 10u);
  // A further page's "ginfo" is not taken: the first page's stays.
  held("ZATeamGetGroupMember", GroupRoutes::kAdminGid)
      .getJsonForKey("data")
      .getJsonForKey("ginfo")
      .setDataForKey(base::Value("marker"), "name");
  ZEJson two = members(1, "10");
  // Ten held and ten appended.
  EXPECT_EQ(two.getJsonForKey("list").count(), 20u);
  EXPECT_EQ(std::string(two.getJsonForKey("ginfo").getStringForKey("name")), "marker");
  // The last page starts at 20 and brings what is left, so the total is the group's whole
  // membership.
  EXPECT_EQ(members(1, "20").getJsonForKey("list").count(), std::size_t(GroupRoutes::kAdminGroupMembers));

  // A category list is one per user: another category replaces it; pages follow.
  runOk("ZATeamGetCategoryGroup", kDemoUid,
        args({{"uid", kMe}, {"cateid", "1"}, {"start", "0"}, {"num", "10"}}));
  // Type 0 again under the same user id, so the list of category 1 goes and three groups of
  // category 2 take its place.
  runOk("ZATeamGetCategoryGroup", kDemoUid,
        args({{"uid", kMe}, {"cateid", "2"}, {"start", "0"}, {"num", "3"}}));
  // Ten are asked for from position 3, but only three remain, which makes six.
  runOk("ZATeamGetCategoryGroup", kDemoUid,
        args({{"uid", kMe}, {"cateid", "2"}, {"start", "3"}, {"num", "10"}}), 1);
  ZEJson cat = held("ZATeamGetCategoryGroup", kDemoUid).getJsonForKey("data").getJsonForKey("group_list");
  // Six groups of the world are in the second category: three, then the other three.
  ASSERT_EQ(cat.count(), 6u);
  // Index 0 is still the first page's first group, and index 3 is where the appended page begins.
  // Together they show that the second page went behind the first.
  EXPECT_EQ(cat.getJsonForIndex(0).getIdForKey("gid").value(), 102);
  EXPECT_EQ(cat.getJsonForIndex(3).getIdForKey("gid").value(), 135);
}

}  // namespace
}  // namespace group_test
