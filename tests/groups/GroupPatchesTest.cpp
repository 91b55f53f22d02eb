// The group patches after the server took a join, a quit or an administrator's
// removal: each list that holds the group changes once per finished task and
// group, however many screens ask, and tells its observers.

#include <gtest/gtest.h>

#include <set>

#include "GroupSandbox.h"
#include "groups/ZATeamGroupData.h"

namespace group_test {
namespace {

// Request arguments carry ids as text, while the held data is keyed by the numeric kDemoUid, so
// the tests need the uid in both forms.
const std::string kMe = std::to_string(kDemoUid);

// Walks the list in order and returns the first entry whose gid matches. A group that is not
// listed gives an empty ZEJson, which the check on json() at the end of the first test can tell
// from a real entry.
ZEJson itemOf(const ZEJson& list, std::int64_t gid) {
  for (std::size_t i = 0; i < list.count(); ++i)
    if (list.getJsonForIndex(int(i)).getIdForKey("gid").value() == gid) return list.getJsonForIndex(int(i));
  return {};
}

// Looks the list up again in the held data at every call, so a test sees what the last load or
// patch left there. It fits the categories that keep their groups under data.group_list for the
// demo user.
ZEJson groupList(const char* category) {
  return GroupDataFixture::held(category, kDemoUid).getJsonForKey("data").getJsonForKey("group_list");
}

// Adds one helper to the shared fixture. The tests load lists through runOk, apply the static
// on... patches to a join, quit or remove task, and then read the held data again.
class GroupPatchesTest : public GroupDataFixture {
 protected:
  // What a screen does after a join answer: the join patch of each listed
  // category for every group of the task.
  static void patchJoin(const std::shared_ptr<ZETask>& join) {
    // The ids come from the task itself. An empty piece between commas names no group: "110,,121"
    // gives two rounds of this loop, which the announcement counts below confirm.
    for (std::int64_t gid : ZATeamJoinGroup::groupIds(*join)) {
      // These lists are held per user, so the patch needs the task's data id, here kDemoUid,
      // besides the group.
      ZATeamGetMyJoinGroup::onJoinGroup(join, gid, join->dataID());
      ZATeamGetHistoryGroup::onJoinGroup(join, gid, join->dataID());
      ZATeamGetCategoryGroup::onJoinGroup(join, gid, join->dataID());
      ZATeamHotListData::onJoinGroup(join, gid, join->dataID());
      ZATeamFavoriteData::onJoinGroup(join, gid, join->dataID());
      // The detail is held per group, so the gid alone finds it.
      ZATeamGetGroupDetail::onJoinGroup(join, gid);
    }
  }
};

// Loads four lists and one detail, joins two groups in a single task, applies the patches twice
// and compares counts, flags and announcements with the state before. The groups differ on purpose
// in which lists hold them.
TEST_F(GroupPatchesTest, AJoinOfSeveralGroupsMarksEachInEveryListOnce) {
  // Groups 110 and 121 share the tenth category; 110 was visited, 121 not.
  runOk("ZATeamGetMyJoinGroup", kDemoUid, args({{"uid", kMe}}));
  runOk("ZATeamGetHistoryGroup", kDemoUid, args({{"uid", kMe}}));
  runOk("ZATeamGetCategoryGroup", kDemoUid,
        args({{"uid", kMe}, {"cateid", "10"}, {"start", "0"}, {"num", "10"}}));
  runOk("ZATeamCategoryListData", kDemoUid, args({}));
  // Only 110 gets its detail loaded; for 121 the detail patch meets a group without held data.
  runOk("ZATeamGetGroupDetail", 110, args({{"gid", "110"}, {"uid", kMe}}));
  ZEJson before = itemOf(groupList("ZATeamGetCategoryGroup"), 121);
  // If 121 were joined already, the flag and count checks after the join would prove nothing.
  ASSERT_EQ(before.getIntForKey("join"), 0);
  // Copied out as a number before the join, because the patches change the held data.
  long long pnum121 = before.getLongLongForKey("pnum");
  long long pnum110 = held("ZATeamGetGroupDetail", 110)
                          .getJsonForKey("data")
                          .getJsonForKey("ginfo")
                          .getLongLongForKey("pnum");
  // Put to "1" by hand, so the "0" expected at the end can only come from a join patch and not
  // from the loaded answer.
  held("ZATeamCategoryListData", kDemoUid).getJsonForKey("data").setDataForKey(base::Value("1"), "first");

  // Watching starts after the loads, so their own announcements stay out of the counts below.
  watch({"ZATeamGetCategoryGroup", "ZATeamGetHistoryGroup", "ZATeamGetGroupDetail", "ZATeamGetMyJoinGroup"});
  // The doubled comma is deliberate: it tests that an empty id is skipped.
  auto join = makeTask("ZATeamJoinGroup", kDemoUid, args({{"TEAM_JOIN_GROUP_IDS", "110,,121"}}));
  ASSERT_TRUE(run(join).has_value());
  patchJoin(join);
  patchJoin(join);  // a second open screen hears the same answer

  // Fetched again after the patches, so the checks read the list as it is held now.
  ZEJson cat = groupList("ZATeamGetCategoryGroup");
  for (std::int64_t gid : {110, 121}) {
    EXPECT_EQ(itemOf(cat, gid).getIntForKey("join"), 1) << gid;
    // This list keeps join as a number, while the history list and the detail below keep it as the
    // text "1". A patch has to write the type its list already uses, so the type gets a check of
    // its own.
    EXPECT_TRUE(itemOf(cat, gid).getObjectForKey("join").isInt()) << gid;
  }
  // One more, not two: the second patchJoin passes the same task and group and must not count
  // again.
  EXPECT_EQ(itemOf(cat, 121).getLongLongForKey("pnum"), pnum121 + 1);
  EXPECT_EQ(std::string(itemOf(groupList("ZATeamGetHistoryGroup"), 110).getStringForKey("join")), "1");
  ZEJson ginfo = held("ZATeamGetGroupDetail", 110).getJsonForKey("data").getJsonForKey("ginfo");
  EXPECT_EQ(std::string(ginfo.getStringForKey("join")), "1");
  EXPECT_EQ(ginfo.getLongLongForKey("pnum"), pnum110 + 1);
  EXPECT_EQ(
      std::string(held("ZATeamCategoryListData", kDemoUid).getJsonForKey("data").getStringForKey("first")),
      "0");

  // One announcement per list and group, also where the group is not held.
  EXPECT_EQ(heard("ZATeamGetCategoryGroup", kDemoUid), 2u);
  EXPECT_EQ(heard("ZATeamGetHistoryGroup", kDemoUid), 2u);
  EXPECT_EQ(heard("ZATeamGetMyJoinGroup", kDemoUid), 2u);
  // Observers of 110's detail hear 110's patch once; the patch for 121 belongs to another data id.
  EXPECT_EQ(heard("ZATeamGetGroupDetail", 110), 1u);

  // The server agrees: both are joined now.
  runOk("ZATeamGetMyJoinGroup", kDemoUid, args({{"uid", kMe}}));
  EXPECT_TRUE(itemOf(groupList("ZATeamGetMyJoinGroup"), 121).json());
}

// The quit tasks are never run. The test covers the local patch alone: it shortens the joined list
// and sets "first" back to "1" when the last group goes.
TEST_F(GroupPatchesTest, QuittingTheLastJoinedGroupBringsBackTheWelcome) {
  runOk("ZATeamGetMyJoinGroup", kDemoUid, args({{"uid", kMe}}));
  runOk("ZATeamCategoryListData", kDemoUid, args({}));
  auto first = [] {
    return std::string(
        held("ZATeamCategoryListData", kDemoUid).getJsonForKey("data").getStringForKey("first"));
  };
  // The demo user must start with the welcome off, or its return could not be seen.
  ASSERT_EQ(first(), "0");
  std::vector<std::int64_t> gids;
  // The ids are gathered before the first quit, because every patch takes an entry out of this
  // list and would shift the indexes of a loop over it.
  ZEJson mine = groupList("ZATeamGetMyJoinGroup");
  for (std::size_t i = 0; i < mine.count(); ++i)
    gids.push_back(mine.getJsonForIndex(int(i)).getIdForKey("gid").value());
  for (std::size_t i = 0; i < gids.size(); ++i) {
    // A fresh task for each group, as a user leaving them one by one would make.
    auto quit =
        makeTask("ZATeamQuitGroupData", kDemoUid, args({{"gids", std::to_string(gids[i])}, {"uid", kMe}}));
    ZATeamGetMyJoinGroup::onQuitGroup(quit, gids[i], kDemoUid);
    // With three joined groups the values run "0", "0", "1": the flag may turn only when the list
    // becomes empty.
    EXPECT_EQ(first(), i + 1 == gids.size() ? "1" : "0") << i;
  }
  EXPECT_EQ(groupList("ZATeamGetMyJoinGroup").count(), 0u);
}

// Sets both member counts to zero by hand, applies a quit, then two joins, and follows the held
// data through the same handles all the way.
TEST_F(GroupPatchesTest, CountsNeverGoBelowZeroAndTheMemberPatchAddsTheUserOnce) {
  runOk("ZATeamGetGroupDetail", 110, args({{"gid", "110"}, {"uid", kMe}}));
  runOk("ZATeamGetGroupMember", 110,
        args({{"uid", kMe}, {"gid", "110"}, {"start", "0"}, {"num", "6"}, {"before", "0"}}));
  // These handles point into the held data: what is written through them is what the patches find,
  // and what the patches write shows up in them without another lookup.
  ZEJson detail = held("ZATeamGetGroupDetail", 110).getJsonForKey("data").getJsonForKey("ginfo");
  ZEJson members = held("ZATeamGetGroupMember", 110).getJsonForKey("data");
  // The detail gets a numeric zero and the member page, on the next line, a text zero, so the
  // lower bound is tried with both types.
  detail.setDataForKey(base::Value(0), "pnum");
  members.getJsonForKey("ginfo").setDataForKey(base::Value("0"), "pnum");
  watch({"ZATeamGetGroupMember"});

  auto quit = makeTask("ZATeamQuitGroupData", kDemoUid, args({{"gids", "110"}}));
  ZATeamGetGroupDetail::onQuitGroup(quit, 110);
  // The second argument tells a join (true) from a quit (false); the uid and the group follow.
  ZATeamGetGroupMember::onMyJoinOrQuit(quit, false, kDemoUid, 110);
  EXPECT_EQ(detail.getLongLongForKey("pnum"), 0);
  EXPECT_EQ(std::string(members.getJsonForKey("ginfo").getStringForKey("pnum")), "0");

  // Taken after the quit, when the user is not in the list, so one insertion must give count + 1.
  std::size_t count = members.getJsonForKey("list").count();
  // Two tasks, each applied twice. The repeat within a task changes nothing, so pnum goes 0, 1, 2
  // over four calls while the user is inserted once.
  for (int screen = 0; screen < 2; ++screen) {
    auto join = makeTask("ZATeamJoinGroup", kDemoUid, args({{"TEAM_JOIN_GROUP_IDS", "110"}}));
    ZATeamGetGroupMember::onMyJoinOrQuit(join, true, kDemoUid, 110);
    ZATeamGetGroupMember::onMyJoinOrQuit(join, true, kDemoUid, 110);
  }
  ASSERT_EQ(members.getJsonForKey("list").count(), count + 1);
  // A new member goes to the front of the list.
  EXPECT_EQ(members.getJsonForKey("list").getJsonForIndex(0).getIdForKey("uid").value(), kDemoUid);
  EXPECT_EQ(std::string(members.getJsonForKey("ginfo").getStringForKey("join")), "1");
  // The second task found the user listed: its count still rises, as the server's does.
  EXPECT_EQ(std::string(members.getJsonForKey("ginfo").getStringForKey("pnum")), "2");
  // One quit and two joins make three; the repeated calls stay silent.
  EXPECT_EQ(heard("ZATeamGetGroupMember", 110), 3u);

  // A group whose members were never loaded is left alone, unannounced.
  ZATeamGetGroupMember::onMyJoinOrQuit(quit, false, kDemoUid, 999);
  EXPECT_EQ(heard("ZATeamGetGroupMember", 999), 0u);
}

TEST_F(GroupPatchesTest, RemovedMembersLeaveThePagesWithoutGapsOrRepeats) {
  // The arguments below spell this group as "101". If the constant changes, those texts must
  // change with it, or the requests and the held data would name different groups.
  const std::int64_t gid = GroupRoutes::kAdminGid;
  // Type 0 loads the first page and type 1 adds a further one behind it, which is why two calls
  // leave 20 members held.
  auto page = [&](int type, int start) {
    runOk("ZATeamGetGroupMember", gid,
          args({{"uid", kMe}, {"gid", "101"}, {"start", start}, {"num", "10"}, {"before", "0"}}), type);
  };
  auto list = [&] { return held("ZATeamGetGroupMember", gid).getJsonForKey("data").getJsonForKey("list"); };
  page(0, 0);
  page(1, 10);
  ASSERT_EQ(list().count(), 20u);
  // The server removes the member first and the patch then drops the same uid from the held pages,
  // so both lists shrink together.
  for (const char* uid : {"10003", "10004"}) {
    auto remove = makeTask("ZATeamQuitGroupData", 0, args({{"gids", "101"}, {"uid", uid}, {"admin", "1"}}));
    ASSERT_TRUE(run(remove).has_value()) << uid;
    ZATeamGetGroupMember::onMyJoinOrQuit(remove, false, std::stoll(uid), gid);
  }
  ASSERT_EQ(list().count(), 18u);
  // The next page starts after what is held: the server's list moved up by two.
  page(1, static_cast<int>(list().count()));
  // A set drops repeated uids. If its size equals the list's, no member was loaded twice.
  std::set<std::int64_t> seen;
  for (std::size_t i = 0; i < list().count(); ++i)
    seen.insert(list().getJsonForIndex(int(i)).getIdForKey("uid").value());
  // Starting at 18 closes the gap; starting at 20 would skip the two members that moved up. One
  // page of ten must reach the end here, so the group may have at most 30 members before the
  // removals.
  EXPECT_EQ(list().count(), std::size_t(GroupRoutes::kAdminGroupMembers - 2));
  EXPECT_EQ(seen.size(), list().count());
  EXPECT_FALSE(seen.count(10003));

  // An administrator cannot be removed; a plain member cannot remove anyone.
  auto refused = run(
      makeTask("ZATeamQuitGroupData", 0,
               args({{"gids", "101"}, {"uid", std::to_string(GroupRoutes::kCoAdminUid)}, {"admin", "1"}})));
  EXPECT_FALSE(refused.has_value());
}

TEST_F(GroupPatchesTest, RefusedJoinsCarryTheTextToShow) {
  // Each row is one refused join: the group asked for, the number read from the error and the text
  // a screen shows for it.
  struct Case {
    std::int64_t gid;
    std::int64_t errnum;
    std::string text;
  } cases[] = {
      {GroupRoutes::kInviteOnlyGid, 400012, "这个小组只接受邀请加入"},
      {GroupRoutes::kBannedGid, 400013, "你已被管理员移出这个小组，暂时不能再加入"},
      {424242, 40004, "加入失败"},
  };
  for (const auto& c : cases) {
    auto r =
        run(makeTask("ZATeamJoinGroup", kDemoUid, args({{"TEAM_JOIN_GROUP_IDS", std::to_string(c.gid)}})));
    // Stops here if the join succeeds, because the next lines read r.error().
    ASSERT_FALSE(r.has_value()) << c.gid;
    EXPECT_EQ(ZATeamJoinGroup::errorNumber(r.error()), c.errnum);
    EXPECT_EQ(ZATeamJoinGroup::failureText(r.error()), c.text);
  }
  // Past the limit of joined groups.
  std::string many;
  // Asks for kJoinLimit groups in one task, with ids from 130 upwards. The last comma leaves an
  // empty piece at the end.
  for (int gid = 130; gid < 130 + GroupRoutes::kJoinLimit; ++gid) many += std::to_string(gid) + ",";
  auto r = run(makeTask("ZATeamJoinGroup", kDemoUid, args({{"TEAM_JOIN_GROUP_IDS", many}})));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(ZATeamJoinGroup::failureText(r.error()), "加入已达上限");
}

// Posts a notice, patches the held detail, and then loads the detail again to compare the patch
// with what the server stored.
TEST_F(GroupPatchesTest, ANoticeReplacesTheListOrEmptiesIt) {
  runOk("ZATeamGetGroupDetail", GroupRoutes::kAdminGid, args({{"gid", "101"}, {"uid", kMe}}));
  auto notices = [] {
    return held("ZATeamGetGroupDetail", GroupRoutes::kAdminGid)
        .getJsonForKey("data")
        .getJsonForKey("bulletin_list");
  };
  // The spaces and the "&" would cut or split the text if the request did not encode it.
  auto post = makeTask("ZATeamPostBbsBulletin", 0,
                       args({{"content", "周六 7 点 & 老地方"}, {"gid", "101"}, {"uid", kMe}}));
  ASSERT_TRUE(run(post).has_value());
  // The patch gets the content from the task's own arguments, so the screen shows exactly what was
  // sent.
  ZATeamGetGroupDetail::onEditNotice(post, post->argDict()->get("content"), GroupRoutes::kAdminGid);
  ASSERT_EQ(notices().count(), 1u);
  EXPECT_EQ(std::string(notices().getStringForIndex(0)), "周六 7 点 & 老地方");
  // The server kept it whole.
  runOk("ZATeamGetGroupDetail", GroupRoutes::kAdminGid, args({{"gid", "101"}, {"uid", kMe}}));
  EXPECT_EQ(std::string(notices().getStringForIndex(0)), "周六 7 点 & 老地方");
  // This task is not run: clearing the notice is checked on the held data alone.
  auto empty = makeTask("ZATeamPostBbsBulletin", 0, args({{"content", ""}, {"gid", "101"}}));
  ZATeamGetGroupDetail::onEditNotice(empty, base::Value(""), GroupRoutes::kAdminGid);
  // An empty notice leaves an empty list, not a list with one empty text.
  EXPECT_EQ(notices().count(), 0u);
}

}  // namespace
}  // namespace group_test
