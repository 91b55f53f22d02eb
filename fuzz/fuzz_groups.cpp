// libFuzzer target: hostile answers of the group and topic calls (and of a shake's
// search) through their data categories (kept whole, paged lists appended, comment
// authors put in front), the requests built from hostile task arguments, and every
// patch over what was kept (join, quit, member, notice, comment, deletion, collection),
// and the topic card's height and picture fetches over the topics kept.
//
// Input: byte 0 picks the category; the rest is the JSON answer, whose top level
// also serves as the task's arguments.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "FuzzCategoryAnswer.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "groups/ZATeamDetailTableViewCell.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamTopicData.h"
#include "groups/ZATeamTopicListData.h"
#include "platform/base/Id.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"

namespace {

constexpr std::int64_t kOwner = 7;
constexpr std::int64_t kGroup = 5000000001LL;

void setUp() {
  auto dir = std::filesystem::temp_directory_path() / "tavelo-fuzz-groups";
  std::filesystem::create_directories(dir);
  base::Paths::setDataDirOverride(dir);
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken("fuzz-token", "fuzz-secret", std::to_string(kOwner));
}

const char* const kCategories[] = {
    "ZATeamGetMyJoinGroup",  "ZATeamGetHistoryGroup",      "ZATeamGetCategoryGroup",
    "ZATeamHotListData",     "ZATeamFavoriteData",         "ZATeamGetGroupDetail",
    "ZATeamGetGroupMember",  "ZATeamCategoryListData",     "ZATeamJoinGroup",
    "ZATeamGetTopicListNew", "ZATeamGetTopicListHot",      "ZATeamGetMyCollectListData",
    "ZATeamCommentListData", "ZATeamTopicCollectListData", "ZATeamGetLikeTopicList",
    "ZATeamPostBbsBulletin", "ZATeamSearchListData",       "ZATeamShakeData"};

// The first "gid" and "topicid" the answer names anywhere near its lists, so that
// the patches find something to change.
std::int64_t firstId(const ZEJson& answer, const char* list, const char* key) {
  const ZEJson& items = answer.getJsonForKey("data").getJsonForKey(list);
  return items.getJsonForIndex(0).getIdForKey(key).value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (setUp(), true);
  (void)ready;
  auto in = fuzz_support::categoryAnswer(data, size, kCategories);
  if (!in) return 0;
  const auto& [pick, category, answer, store] = *in;
  auto args =
      answer.json().isDictionary() ? answer.json().deepCopy().dictionaryValue() : base::Dictionary::make();
  for (std::int64_t id : {kOwner, kGroup}) {
    for (int type : {0, 1, 2}) {
      auto task = ZETask::createWithSender(nullptr, std::string_view(category), type, id);
      task->setArgDict(args);
      (void)store->getDataRequestForTask(task);
      store->processRawDataZEJson(ZEJson::jsonWithObject(answer.json().deepCopy()), task);
    }
  }
  auto task = ZETask::createWithSender(nullptr, std::string_view(category), 0, kOwner);
  task->setArgDict(args);
  (void)ZATeamJoinGroup::groupIds(*task);
  std::int64_t gid = firstId(answer, "group_list", "gid");
  for (std::int64_t g : {gid, kGroup}) {
    ZATeamGetMyJoinGroup::onJoinGroup(task, g, kOwner);
    ZATeamGetCategoryGroup::onJoinGroup(task, g, kOwner);
    ZATeamGetHistoryGroup::onQuitGroup(task, g, kOwner);
    ZATeamGetMyJoinGroup::onQuitGroup(task, g, kOwner);
    ZATeamSearchListData::onJoinGroup(task, g, kOwner);
    ZATeamSearchListData::onQuitGroup(task, g, kOwner);
    ZATeamGetGroupDetail::onJoinGroup(task, g);
    ZATeamGetGroupDetail::onQuitGroup(task, g);
    ZATeamGetGroupDetail::onPostTopic(task, g);
    ZATeamGetGroupDetail::onEditNotice(task, args->get("content"), g);
    ZATeamGetGroupMember::onMyJoinOrQuit(task, true, kOwner, g);
    ZATeamGetGroupMember::onMyJoinOrQuit(task, false, firstId(answer, "list", "uid"), g);
  }
  auto patch = ZETask::createWithSender(nullptr, std::string_view("ZATeamPostComment"), 0, 0);
  patch->setArgDict(
      base::Dictionary::make({{"gid", static_cast<long long>(kGroup)},
                              {"topicid", base::Id(firstId(answer, "topic_list", "topicid")).text()},
                              {"content", args->get("content")}}));
  ZATeamTopicListBase::postTopicCommentOnAll(patch);
  ZATeamTopicListBase::topicDeleteOnAll(patch);
  ZATeamGetMyCollectListData::onPostComment(patch);
  ZATeamGetMyCollectListData::onCancelCollect(patch);
  ZATeamGetTopicListNew::onPostTopic(patch);
  // The topic card's height and fetches over whatever the topics hold.
  for (const char* list : {"topic_list", "list"}) {
    const ZEJson& topics = answer.getJsonForKey("data").getJsonForKey(list);
    for (std::size_t i = 0; i < topics.count() && i < 8; ++i) {
      (void)ZATeamDetailTableViewCell::height(topics.getJsonForIndex(static_cast<std::int32_t>(i)));
      (void)ZATeamDetailTableViewCell::imageDownloadTaskArray(
          topics.getJsonForIndex(static_cast<std::int32_t>(i)));
    }
  }
  base::RunLoop::main().runUntilIdle();
  return 0;
}
