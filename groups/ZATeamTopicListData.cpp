/*
 * Keeps lists of group topics in step with the server and with what the user has just done. An
 * incoming answer is cut to one page, gets authors put before its comments, and only then goes to
 * ZATeamData to be stored. Finished post, comment, delete and cancel tasks reach the patch
 * functions, which edit the stored data in place through patchOnce. The group lists are stored
 * under the group's id and the collected list under the signed-in user's, so a patch must be given
 * the id that fits its list.
 */
#include "groups/ZATeamTopicListData.h"

#include <cstdio>

#include "core/AnswerLists.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEDataManager.h"
#include "core/ZEStringExtend.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/Saturating.h"

TAVELO_REGISTER_CLASS(ZATeamGetTopicListReply);
TAVELO_REGISTER_CLASS(ZATeamGetTopicListNew);
TAVELO_REGISTER_CLASS(ZATeamGetTopicListHot);
TAVELO_REGISTER_CLASS(ZATeamGetTopicListTodayHot);
TAVELO_REGISTER_CLASS(ZATeamGetMyCollectListData);

namespace {

using Shape = ZATeamData::Shape;
using Merge = ZATeamData::Merge;

constexpr const char* kTopicList = "topic_list";
constexpr const char* kCollectList = "list";

Shape topicList(const char* path) {
  return Shape{.path = path, .autoCache = true, .merge = Merge::AppendPages, .listKey = kTopicList};
}

template <class Data>
std::shared_ptr<Data> named(const char* name) {
  return std::dynamic_pointer_cast<Data>(ZEDataManager::sharedInstance().getZEDataForCategory(name));
}

// Every comment of every topic of the list gets its author in front.
void prefixAuthors(const ZEJson& topics) {
  // The elements go straight into the answer's own arrays, so this has to run exactly once per
  // answer; a second run would put the author in twice.
  for (std::size_t t = 0; t < topics.count(); ++t) {
    const ZEJson& comments =
        topics.getJsonForIndex(static_cast<std::int32_t>(t)).getJsonForKey("comment_list");
    for (std::size_t c = 0; c < comments.count(); ++c) {
      const ZEJson& comment = comments.getJsonForIndex(static_cast<std::int32_t>(c));
      if (!comment.getObjectForKey("content").isArray()) continue;
      comment.getJsonForKey("content").insertDataAtIndex(ZATeamTopicListBase::authorElement(comment), 0);
    }
  }
}

// The first topic of the list with that "topicid" (compared as text), and its index.
base::DictionaryRef findTopic(const base::ArrayRef& list, const std::string& topicid, std::size_t* index) {
  // An empty id matches nothing, so a task without a topicid cannot hit a topic whose own id reads
  // as empty text. The index is written only when a topic is found.
  if (!list || topicid.empty()) return nullptr;
  for (std::size_t i = 0; i < list->count(); ++i) {
    ZEJson topic = ZEJson::jsonWithObject(list->at(i));
    if (std::string(topic.getStringForKey("topicid")) == topicid) {
      *index = i;
      return list->at(i).dictionaryValue();
    }
  }
  return nullptr;
}

std::string argText(const ZETask& task, const char* key) {
  return ZEJson::jsonWithObject(base::Value(task.argDict())).getStringForKey(key);
}

}  // namespace

ZATeamGetTopicListReply::ZATeamGetTopicListReply()
    : ZATeamTopicListBase(topicList(
          "/capi/rest.php?&method=bbs.getTopicList&gid={id:gid}&type=1&start={#start}&num={#num}")) {}
ZATeamGetTopicListNew::ZATeamGetTopicListNew()
    : ZATeamTopicListBase(topicList(
          "/capi/rest.php?&method=bbs.getTopicList&gid={id:gid}&type=2&start={#start}&num={#num}")) {}
ZATeamGetTopicListHot::ZATeamGetTopicListHot()
    : ZATeamTopicListBase(topicList(
          "/capi/rest.php?&method=bbs.getTopicList&gid={id:gid}&type=3&start={#start}&num={#num}&uid")) {}
ZATeamGetTopicListTodayHot::ZATeamGetTopicListTodayHot()
    : ZATeamTopicListBase(topicList(
          "/capi/rest.php?&method=bbs.getTopicList&gid={id:gid}&type=4&start={#start}&num={#num}")) {}
ZATeamGetMyCollectListData::ZATeamGetMyCollectListData()
    : ZATeamTopicListBase(Shape{.path = "/capi/rest.php?method=bbs.getMyCollectList&start=0&num=20",
                                .autoCache = true,
                                .merge = Merge::AppendPages,
                                .listKey = kCollectList}) {}

base::Value ZATeamTopicListBase::authorElement(const ZEJson& comment) {
  // The full-width colon is part of the name here, so no colon segment follows; the topic page's
  // comment list uses a separate segment instead.
  return base::Dictionary::make(
      {{"t", "2"},
       {"c", base::Dictionary::make({{"uid", std::string(comment.getStringForKey("uid"))},
                                     {"name", std::string(comment.getStringForKey("name")) + "："},
                                     {"gender", std::string(comment.getStringForKey("gender"))},
                                     {"logo", std::string(comment.getStringForKey("logo"))}})}});
}

base::DictionaryRef ZATeamTopicListBase::buildCommentItem(const std::string& commentId,
                                                          const base::Value& content) {
  auto me = ZAConfigs::sharedInstance().myUserInfo();
  // One dictionary serves as the comment's user and as its first segment, so the name with its
  // colon stands in both places. Without a user record the name is just the colon and the logo is
  // empty.
  auto user = base::Dictionary::make({{"uid", ZEBaseData::currentUserId()},
                                      {"name", (me ? me->name().value_or("") : std::string()) + ":"},
                                      {"logo", me ? me->logoUrl().value_or("") : std::string()}});
  auto segments = base::Array::make({base::Dictionary::make({{"t", "2"}, {"c", base::Value(user)}})});
  std::string text = content.isString() ? std::string(content.stringValue()) : std::string();
  if (auto rich = ZEStringExtend::richTextContent(text)) segments->append(*rich);
  char time[64];
  // "%lf" writes six decimals, so a time of 12.5 becomes the text "12.500000"; the buffer size
  // bounds the write.
  std::snprintf(time, sizeof time, "%lf", ZAUtils_Time::getCurrentTime());
  return base::Dictionary::make({{"source_comment_id", commentId},
                                 {"comment_time", std::string(time)},
                                 {"user", base::Value(user)},
                                 {"content", base::Value(segments)}});
}

bool ZATeamTopicListBase::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  // The cap comes first, so authors go only into topics that will be kept: an answer with 25
  // topics is cut to 20 before the loop sees it. The base is then given this page and not the json
  // passed in.
  ZEJson page =
      ZEJson::jsonWithObject(answer_lists::capped(json.json(), {"data", shape().listKey}, kPageSize));
  prefixAuthors(page.getJsonForKey("data").getJsonForKey(shape().listKey));
  return ZATeamData::processJson(page, task);
}

std::int64_t ZATeamTopicListBase::patchedID(const ZETask& task) const {
  return base::Id::of(task.argDict()->get("gid")).value();
}

bool ZATeamTopicListBase::insertComment(const std::shared_ptr<ZETask>& task, std::int64_t dataID) {
  // The edit is a function that tells whether it changed anything. False here means that the list
  // or the topic is not held or cannot be changed, so there is nothing to announce.
  return patchOnce(
      task, "comment", dataID,
      [&] {
        auto list = heldList(dataID, shape().listKey);
        std::size_t index = 0;
        auto topic = findTopic(list, argText(*task, "topicid"), &index);
        if (!topic || !topic->isMutable()) return false;
        // The server has the comment whether or not the held topic can show it: a
        // topic without a comment array takes none, but its count grows.
        const auto& comments = topic->get("comment_list").arrayValue();
        if (comments && comments->isMutable())
          comments->insert(0, base::Value(buildCommentItem("0", task->argDict()->get("content"))));
        ZEJson t = ZEJson::jsonWithObject(base::Value(topic));
        // A server count at the top of the range stays there.
        topic->set("cnum", base::saturatingAdd<std::int32_t>(t.getCountForKey("cnum"), 1));
        return true;
      },
      Announce::Success);
}

bool ZATeamTopicListBase::removeTopic(const std::shared_ptr<ZETask>& task, std::int64_t dataID,
                                      const char* name) {
  return patchOnce(
      task, name, dataID,
      [&] {
        auto list = heldList(dataID, shape().listKey);
        std::size_t index = 0;
        // findTopic comes first because it returns null for a missing list, which keeps
        // isMutable() from being called without one. It also sets the index that removeAt uses.
        if (!findTopic(list, argText(*task, "topicid"), &index) || !list->isMutable()) return false;
        return list->removeAt(index);
      },
      Announce::Success);
}

void ZATeamTopicListBase::onPostTopicComment(const std::shared_ptr<ZETask>& task) {
  if (task) insertComment(task, patchedID(*task));
}

void ZATeamTopicListBase::onTopicDelete(const std::shared_ptr<ZETask>& task) {
  if (task) removeTopic(task, patchedID(*task), "delete");
}

namespace {
const char* const kGroupLists[] = {ZATeamGetTopicListNew::kCategory, ZATeamGetTopicListTodayHot::kCategory,
                                   ZATeamGetTopicListReply::kCategory, ZATeamGetTopicListHot::kCategory};
}

void ZATeamTopicListBase::postTopicCommentOnAll(const std::shared_ptr<ZETask>& task) {
  for (const char* name : kGroupLists)
    if (auto list = named<ZATeamTopicListBase>(name)) list->onPostTopicComment(task);
}

void ZATeamTopicListBase::onTopicCommentPosted(const std::shared_ptr<ZETask>& task) {
  postTopicCommentOnAll(task);
  // The collected list is not among kGroupLists because it is stored under the user's id, so it is
  // patched separately.
  ZATeamGetMyCollectListData::onPostComment(task);
}

void ZATeamTopicListBase::topicDeleteOnAll(const std::shared_ptr<ZETask>& task) {
  for (const char* name : kGroupLists)
    if (auto list = named<ZATeamTopicListBase>(name)) list->onTopicDelete(task);
}

void ZATeamGetTopicListNew::onPostTopic(const std::shared_ptr<ZETask>& task) {
  auto list = named<ZATeamGetTopicListNew>(kCategory);
  auto posts = ZEDataManager::sharedInstance().getZEDataForCategory("ZATeamPostTopic");
  if (!task || !list || !posts) return;
  std::int64_t gid = base::Id::of(task->argDict()->get("gid")).value();
  // The new topic is read from the posting data's own store under id 0, so this must run once the
  // post's answer has been stored there. The task itself only gives the group.
  const auto& answer = posts->dataDict()->get(getIDFromLongLong(0)).dictionaryValue();
  base::Value topic = answer ? answer->get("data") : base::Value();
  if (!topic.isDictionary()) return;
  list->patchOnce(
      task, "post", gid,
      [&] {
        const auto& held = list->dataDict()->get(getIDFromLongLong(gid)).dictionaryValue();
        const auto& data = held ? held->get("data").dictionaryValue() : nullptr;
        if (!data || !data->isMutable()) return false;
        const base::Value& topics = data->get(kTopicList);
        // Three cases: an array takes the topic at index 0, another kind of container is left
        // alone and reports no change, and a missing or plain value is replaced by a new array
        // with this one topic.
        if (topics.isContainer()) {
          const auto& array = topics.arrayValue();
          return array && array->insert(0, topic);
        }
        data->set(kTopicList, base::Value(base::Array::make({topic})));
        return true;
      },
      Announce::Success);
}

// ---- Collected topics ----

std::shared_ptr<ZATeamGetMyCollectListData> ZATeamGetMyCollectListData::instance() {
  return named<ZATeamGetMyCollectListData>(kCategory);
}

std::string ZATeamGetMyCollectListData::innerPathForTask(const ZETask& task) const {
  // The first page uses the fixed path. A further page starts at the number held, so 40 held
  // topics ask for start=40&num=20, and with no list held it starts at 0.
  if (task.dataRequestType() == 0) return shape().path;
  auto held = heldList(task.dataID(), kCollectList);
  return "/capi/rest.php?method=bbs.getMyCollectList&start=" + std::to_string(held ? held->count() : 0) +
         "&num=" + std::to_string(kPageSize);
}

std::shared_ptr<ZEDataRequest> ZATeamGetMyCollectListData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  // A null task and types other than 0 and 1 skip the team classes' request building and go
  // straight to ZAProjectData; processJson below refuses their answers.
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  return ZATeamTopicListBase::getDataRequestForTask(task);
}

bool ZATeamGetMyCollectListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1)) return false;
  return ZATeamTopicListBase::processJson(json, task);
}

// Makes the inherited onPostTopicComment and onTopicDelete work on the collected list, whose store
// is keyed by the user and not by the group in the task.
std::int64_t ZATeamGetMyCollectListData::patchedID(const ZETask&) const { return ZEBaseData::signedInUid(); }

void ZATeamGetMyCollectListData::onPostComment(const std::shared_ptr<ZETask>& task) {
  if (auto list = instance(); list && task) list->insertComment(task, ZEBaseData::signedInUid());
}

// The task only names the topic; the list is picked by the signed-in user, so this has to run
// while that user is still signed in.
void ZATeamGetMyCollectListData::onCancelCollect(const std::shared_ptr<ZETask>& task) {
  if (auto list = instance(); list && task) list->removeTopic(task, ZEBaseData::signedInUid(), "uncollect");
}
