/*
 * Supplies the request paths and keeping rules for what can be read from or done to one group
 * topic; the shared request and storage work stays in ZATeamData. Plain reads and actions only
 * hand a Shape to that base. The two paged lists go through ZATeamTopicPagedData, which works out
 * a further page from the list already held. Comment answers are also rewritten before they are
 * stored, so whoever reads the held list finds the author inside the content.
 */
#include "groups/ZATeamTopicData.h"

#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZATeamGetTopicDetailData);
TAVELO_REGISTER_CLASS(ZATeamGetLikeTopicList);
TAVELO_REGISTER_CLASS(ZATeamCommentListData);
TAVELO_REGISTER_CLASS(ZATeamTopicCollectListData);
TAVELO_REGISTER_CLASS(ZATeamReportTopicData);
TAVELO_REGISTER_CLASS(ZATeamDoCollectTopic);
TAVELO_REGISTER_CLASS(ZATeamCancelCollectTopic);
TAVELO_REGISTER_CLASS(ZATeamDeleteTopic);
TAVELO_REGISTER_CLASS(ZATeamAdminDeleteGroupTopic);

namespace {
using Shape = ZATeamData::Shape;
using Merge = ZATeamData::Merge;
}  // namespace

ZATeamGetTopicDetailData::ZATeamGetTopicDetailData()
    : ZATeamData(
          Shape{.path = "/capi/rest.php?method=bbs.getTopicDetail&fuid={fuid}&topicid={topicid}&gid={gid}",
                .autoCache = true}) {}

ZATeamGetLikeTopicList::ZATeamGetLikeTopicList()
    : ZATeamData(
          Shape{.path = "/capi/rest.php?&method=bbs.getLikeTopicList&fuid={fuid}&topicid={topicid}&gid={gid}",
                .autoCache = true}) {}

// The first path has its start and num written out, so a first page does not depend on the task;
// the second path serves the pages after it. The listKey has to name the same array that
// processJson rewrites.
ZATeamCommentListData::ZATeamCommentListData()
    : ZATeamTopicPagedData(
          Shape{.path = "/capi/rest.php?method=bbs.getCommentList&start=0&num=20&topicid={topicid}&gid={gid}",
                .merge = Merge::AppendPages,
                .listKey = "comment_list"},
          "/capi/rest.php?method=bbs.getCommentList&start={start}&num={num}&topicid={topicid}&gid={gid}") {}

ZATeamTopicCollectListData::ZATeamTopicCollectListData()
    : ZATeamTopicPagedData(
          Shape{
              .path =
                  "/capi/rest.php?method=bbs.getTopicCollectList&start=0&num=20&topicid={topicid}&fuid={me}",
              .merge = Merge::AppendPages,
              .listKey = "list"},
          "/capi/"
          "rest.php?method=bbs.getTopicCollectList&start={start}&num={num}&topicid={topicid}&fuid={me}") {}

std::string ZATeamTopicPagedData::innerPathForTask(const ZETask& task) const {
  if (task.dataRequestType() == 0) return ZATeamData::innerPathForTask(task);
  auto held = heldList(task.dataID(), shape().listKey);
  std::string path = fill(morePath_, task);
  // The page starts after what is held, whatever the task says.
  auto put = [&](const std::string& field, std::size_t value) {
    // The old value ends at the next '&'. If the field is last, find gives npos and replace stops
    // at the end of the path. A path without the field is left as it is.
    auto at = path.find(field + "=");
    if (at == std::string::npos) return;
    auto end = path.find('&', at);
    path.replace(at, end - at, field + "=" + std::to_string(value));
  };
  // With 20 entries held this gives start=20 and num=20; with no list held it asks from 0.
  put("start", held ? held->count() : 0);
  put("num", kPageSize);
  return path;
}

bool ZATeamCommentListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  const ZEJson& comments = json.getJsonForKey("data").getJsonForKey("comment_list");
  for (std::size_t i = 0; i < comments.count(); ++i) {
    const ZEJson& comment = comments.getJsonForIndex(static_cast<std::int32_t>(i));
    if (!comment.getObjectForKey("content").isArray()) continue;
    const ZEJson& user = comment.getJsonForKey("user");
    auto element = base::Dictionary::make(
        {{"t", "2"},
         {"c", base::Dictionary::make({{"uid", std::string(user.getStringForKey("uid"))},
                                       {"name", std::string(user.getStringForKey("name"))},
                                       {"gender", std::string(user.getStringForKey("gender"))},
                                       {"logo", std::string(user.getStringForKey("logo"))}})}});
    const ZEJson& content = comment.getJsonForKey("content");
    // Both inserts go to index 0, so the colon goes in first and the author last: [words] becomes
    // [colon, words] and then [author, colon, words]. ZATeamWaitingReplies skips this same pair
    // when it compares words.
    content.insertDataAtIndex(base::Dictionary::make({{"t", "1"}, {"c", ":"}}), 0);
    content.insertDataAtIndex(base::Value(element), 0);
  }
  // The base gets the answer only after the authors are in. The loop must run once per answer,
  // since a second run would put another author in front.
  return ZATeamTopicPagedData::processJson(json, task);
}

ZATeamReportTopicData::ZATeamReportTopicData()
    : ZATeamData(
          Shape{.path = "/capi/rest.php?method=bbs.reportTopic&fuid={fuid}&topicid={topicid}&gid={gid}",
                .action = true}) {}

ZATeamDoCollectTopic::ZATeamDoCollectTopic()
    : ZATeamData(Shape{.path = "/capi/rest.php?&method=bbs.doCollectTopic&topicid={topicid}&gid={gid}",
                       .merge = Merge::Discard,
                       .action = true}) {}

ZATeamCancelCollectTopic::ZATeamCancelCollectTopic()
    : ZATeamData(Shape{.path = "/capi/rest.php?&method=bbs.cancelCollectTopic&topicid={topicid}&gid={gid}",
                       .merge = Merge::Discard,
                       .action = true}) {}

ZATeamDeleteTopic::ZATeamDeleteTopic()
    : ZATeamData(Shape{.path = "/capi/rest.php?&method=bbs.deleteTopic&topicid={topicid}&gid={gid}",
                       .merge = Merge::Discard,
                       .action = true}) {}

ZATeamAdminDeleteGroupTopic::ZATeamAdminDeleteGroupTopic()
    : ZATeamData(Shape{.path = "/capi/rest.php?&method=bbs.adminDeleteGroupTopic&topicid={topicid}&gid={gid}"
                               "&authorid={authorid}&fuid={me}",
                       .merge = Merge::Discard,
                       .action = true}) {}
