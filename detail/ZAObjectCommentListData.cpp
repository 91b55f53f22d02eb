/*
 * Keeps a paged comment list per data id and patches the user's own comments and replies into it.
 * A server answer passes through processJson into mergeAnswer, which replaces the held dictionary
 * on a refresh and appends rows otherwise. A finished upload arrives through requestSuccessForTask
 * and ends in insertComment or insertReply, which edit that same dictionary. Main comments and
 * replies share one flat list, told apart by "mainthread"; paging and reply placement both depend
 * on that mark and on the row order.
 */
#include "detail/ZAObjectCommentListData.h"

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_Time.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEEngine.h"
#include "core/ZEStringExtend.h"
#include "core/ZETask.h"
#include "detail/CommentUploadKeys.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Saturating.h"

TAVELO_REGISTER_CLASS(ZAObjectCommentListData);

using namespace comment_upload;

// ---- Shared ----

base::DictionaryRef ZACommentListDataBase::heldDictionary(std::int64_t dataID) const {
  return dataDict()->get(getIDFromLongLong(dataID)).dictionaryValue();
}

base::ArrayRef ZACommentListDataBase::heldList(const base::DictionaryRef& stored, const char* key,
                                               bool create) {
  if (!stored) return nullptr;
  const base::Value& list = stored->get(key);
  // An array that can't be changed is swapped for a changeable copy inside the dictionary itself,
  // so that rows the caller adds end up in the held data. A value that is no array counts as a
  // missing list.
  if (auto array = list.arrayValue()) {
    if (array->isMutable()) return array;
    auto copy = base::Array::create(std::vector<base::Value>(array->begin(), array->end()));
    stored->set(key, copy);
    return copy;
  }
  if (!create) return nullptr;
  auto fresh = base::Array::make();
  stored->set(key, fresh);
  return fresh;
}

void ZACommentListDataBase::fillOwnFields(base::Dictionary& row, const char* logo, const char* name,
                                          const char* uid, const char* time) {
  auto& configs = ZAConfigs::sharedInstance();
  auto user = configs.myUserInfo();
  // One clock reading feeds both time fields, so the seconds and the chat text can't disagree.
  double now = ZAUtils_Time::getCurrentTime();
  row.set(logo, user ? user->logoWidth120Url().value_or("") : std::string());
  row.set(name, user ? user->name().value_or("") : std::string());
  row.set(uid, configs.uid().value_or(""));
  row.set(time, static_cast<long long>(now));
  row.set("stime", ZAUtils_Time::convert2ChatTime(now));
}

void ZACommentListDataBase::mergeAnswer(const ZEJson& json, const ZETask& task, const char* listKey) {
  ZEJson stored = getZEJsonObjectForID(task.dataID());
  if (task.dataRequestType() == 0) {
    refreshMergeDictionarySource(json.json(), stored.json());
    return;
  }
  // The list is created even when the answer brings no rows. New rows go to the end: 20 held and 5
  // answered give 25.
  auto list = heldList(stored.json().dictionaryValue(), listKey, true);
  const auto& more =
      json.json().dictionaryValue() ? json.json().dictionaryValue()->get(listKey).arrayValue() : nullptr;
  if (list && more) list->append(*more);
}

// ---- Comments ----

void ZAObjectCommentListData::initializeCategory(const CategoryName& name) {
  ZACommentListDataBase::initializeCategory(name);
  // The handlers return the data ids whose lists they changed, or an empty result when they
  // inserted nothing.
  patchOnSuccessOf(kCommentCategory, &ZAObjectCommentListData::insertComment);
  patchOnSuccessOf(kReplyCategory, &ZAObjectCommentListData::insertReply);
}

int ZAObjectCommentListData::countOfMainthread(std::int64_t dataID) const {
  auto stored = heldDictionary(dataID);
  auto list = stored ? stored->get("comments").arrayValue() : nullptr;
  if (!list) return 0;
  int n = 0;
  for (const auto& row : *list)
    if (ZEJson::jsonWithObject(row).getIntForKey("mainthread") == 1) ++n;
  return n;
}

bool ZAObjectCommentListData::canGetMoreForID(std::int64_t dataID) const {
  auto stored = heldDictionary(dataID);
  if (!stored) return false;
  // Main comments are compared with "main_num", not with "total", because "total" also grows with
  // replies. With 20 main comments among 55 rows and a "main_num" of 45, there is more to fetch.
  return countOfMainthread(dataID) < ZEJson::jsonWithObject(base::Value(stored)).getCountForKey("main_num");
}

std::shared_ptr<ZEDataRequest> ZAObjectCommentListData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  int start = 0, num = 20;
  if (task->dataRequestType() == 0) {
    start = args.getIntForKey(kBaseData_Int32_Start);
    num = args.getIntForKey(kBaseData_Int32_Num);
    if (num == 0) num = 20;
  } else {
    // The next page starts after the main comments held, not after all rows: 20 main comments with
    // 35 replies give start 20. The page size stays 20 here, whatever the task asks for.
    start = countOfMainthread(task->dataID());
  }
  // Inside this class kType, kObjectId and kFuid mean the class's own constants, which hide keys
  // of the same name in comment_upload. The upload handlers below qualify their keys for that
  // reason.
  return agentRequest(task, "/comment/app.php?&uid=&type=" + std::to_string(args.getIntForKey(kType)) +
                                "&id=" + std::to_string(args.getLongLongForKey(kObjectId)) +
                                "&fuid=" + std::to_string(args.getLongLongForKey(kFuid)) +
                                "&start=" + std::to_string(start) + "&num=" + std::to_string(num));
}

bool ZAObjectCommentListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (!task) return true;
  mergeAnswer(json, *task, "comments");
  // On get-more the merge touches nothing but the list, so the newer "main_num" is written
  // separately; canGetMoreForID would otherwise go on comparing with the older number.
  if (task->dataRequestType() == 1)
    getZEJsonObjectForID(task->dataID()).setDataForKey(json.getObjectForKey("main_num"), "main_num");
  return true;
}

namespace {

void raiseTotal(const base::DictionaryRef& stored) {
  stored->set("total",
              base::saturatingAdd(ZEJson::jsonWithObject(base::Value(stored)).getCountForKey("total"), 1));
}

}  // namespace

std::vector<std::int64_t> ZAObjectCommentListData::insertComment(const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  // For a new comment the thread id argument is the data id of the list. insertReply differs: it
  // takes the list from the task's data id and uses this argument to find the row being answered.
  std::int64_t thread = args.getIdForKey(comment_upload::kThreadId).value();
  auto stored = heldDictionary(thread);
  base::Value cid = args.getObjectForKey(comment_upload::kResultCid);
  // Nothing is inserted without a held dictionary or a nonzero id for the new comment. That id
  // becomes the row's "thread_cid", by which insertReply can find it later.
  if (!stored || args.getIdForKey(comment_upload::kResultCid).isZero()) return {};
  auto list = heldList(stored, "comments", true);
  auto row = base::Dictionary::make(
      {{"mainthread", 1},
       {"id", args.getObjectForKey(comment_upload::kThreadId)},
       {"thread_cid", cid},
       {"abscont", ZEStringExtend::richTextContent(args.getStringForKey(comment_upload::kContent))},
       {"appid", args.getObjectForKey(comment_upload::kAppId)}});
  fillOwnFields(*row, "flogo", "fname", "fuid", "ctime");
  list->insert(0, row);
  raiseTotal(stored);
  return {thread};
}

std::vector<std::int64_t> ZAObjectCommentListData::insertReply(const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  auto stored = heldDictionary(task.dataID());
  // No list is created here, since a reply needs the row of its main comment to be present.
  auto list = heldList(stored, "comments", false);
  if (!list) return {};
  base::Id thread = args.getIdForKey(comment_upload::kThreadId);
  // The row count stands for "not found", as it can't be a valid index.
  std::size_t found = list->count();
  for (std::size_t i = 0; i < list->count(); ++i)
    if (ZEJson::jsonWithObject(list->at(i)).getIdForKey("thread_cid") == thread) {
      found = i;
      break;
    }
  if (found == list->count()) return {};
  // Skips the replies already below the main comment, so the new one lands last in its thread.
  // With rows A, a1, a2, B and a reply to A, found is 0, at stops at 3 and the row goes in before
  // B.
  std::size_t at = found + 1;
  while (at < list->count() && ZEJson::jsonWithObject(list->at(at)).getIntForKey("mainthread") != 1) ++at;
  auto row = base::Dictionary::make(
      {{"mainthread", 0},
       {"id", static_cast<long long>(task.dataID())},
       {"abscont", ZEStringExtend::richTextContent(args.getStringForKey(comment_upload::kContent))},
       {"appid", args.getObjectForKey(comment_upload::kType)}});
  // A reply's task holds no comment id; its row has none either.
  if (base::Value cid = args.getObjectForKey(comment_upload::kResultCid); !cid.isAbsent())
    row->set("thread_cid", cid);
  fillOwnFields(*row, "flogo", "fname", "fuid", "ctime");
  list->insert(at, row);
  raiseTotal(stored);
  return {task.dataID()};
}

void ZAObjectCommentListData::countForward(const std::shared_ptr<ZETask>& forward, std::int64_t itemId) {
  // The lambda captures itemId by reference, so it may run only while this call lasts. It returns
  // false when no dictionary is held, as nothing was counted then.
  patchOnce(
      forward, "forward count", itemId,
      [&] {
        ZEJson list = getZEJsonObjectForID(itemId);
        if (!list.json().isDictionary()) return false;
        list.setDataForKey(base::Value(base::saturatingAdd(list.getCountForKey("tnum"), 1)), "tnum");
        return true;
      },
      Announce::Success);
}
