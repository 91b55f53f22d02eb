/*
 * Keeps the forward lists of records and of other items, and puts the user's own finished forward
 * on top of them. The two classes take the same path and differ in list key, request and upload
 * category: answers go through processJson to the shared mergeAnswer, and upload successes go
 * through insertForward to insertOwnForward. Both rely on "total" in the held dictionary to tell
 * whether more rows can be fetched, so inserting a row and raising "total" belong together.
 */
#include "detail/ZAObjectForwardListData.h"

#include "core/ZEStringExtend.h"
#include "core/ZETask.h"
#include "detail/CommentUploadKeys.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Saturating.h"

TAVELO_REGISTER_CLASS(ZARecordForwardListData);
TAVELO_REGISTER_CLASS(ZAObjectForwardListData);

using namespace comment_upload;

namespace {

bool rowsShort(const base::DictionaryRef& stored, const char* key) {
  if (!stored) return false;
  auto list = stored->get(key).arrayValue();
  // A dictionary without a list counts as 0 rows, so a positive "total" still allows fetching. 20
  // rows with a "total" of 57 give true, 57 rows give false.
  std::int64_t held = list ? static_cast<std::int64_t>(list->count()) : 0;
  return held < ZEJson::jsonWithObject(base::Value(stored)).getCountForKey("total");
}

// The forward row of the signed-in user, first in the list of the id (made when
// the list was never loaded); "total" grows by one.
base::DictionaryRef insertOwnForward(ZACommentListDataBase& data, std::int64_t dataID, const char* key,
                                     const std::string& content) {
  ZEJson stored = data.getZEJsonObjectForID(dataID);
  auto dict = stored.json().dictionaryValue();
  if (!dict) return nullptr;
  // Raising "total" along with the inserted row keeps the gap that rowsShort measures: 20 of 57
  // becomes 21 of 58, and 37 rows are still to come.
  dict->set("total", base::saturatingAdd(stored.getCountForKey("total"), 1));
  // With create set and a dictionary at hand, heldList returns a list in every case, so the insert
  // below needs no null check.
  auto list = ZACommentListDataBase::heldList(dict, key, true);
  auto row = base::Dictionary::make({{"content", ZEStringExtend::richTextContent(content)}, {"gender", 0}});
  ZACommentListDataBase::fillOwnFields(*row, "logo", "name", "uid", "time");
  list->insert(0, row);
  return row;
}

}  // namespace

// ---- Record forwards ----

void ZARecordForwardListData::initializeCategory(const CategoryName& name) {
  ZACommentListDataBase::initializeCategory(name);
  patchOnSuccessOf(kRecordForwardCategory, &ZARecordForwardListData::insertForward);
}

bool ZARecordForwardListData::canGetMoreForID(std::int64_t dataID) const {
  return rowsShort(heldDictionary(dataID), "data");
}

std::shared_ptr<ZEDataRequest> ZARecordForwardListData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  // The task's data id is also the record id. Start and count come straight from the arguments for
  // refresh and get-more alike; the held rows aren't consulted and no default count is filled in,
  // so the caller must supply both.
  return agentRequest(task, "/capi/rest.php?&method=record.getForwardList&type=1018&record_id=" +
                                std::to_string(task->dataID()) +
                                "&start=" + std::to_string(args.getIntForKey(kBaseData_Int32_Start)) +
                                "&num=" + std::to_string(args.getIntForKey(kBaseData_Int32_Num)));
}

bool ZARecordForwardListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // Without a task there is no data id to merge into, so nothing but the base class's handling
  // takes place. A get-more appends rows and leaves "total" as it was.
  if (task) mergeAnswer(json, *task, "data");
  return true;
}

std::vector<std::int64_t> ZARecordForwardListData::insertForward(const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  // A null row means that no dictionary is held for the id; the empty result then reports that no
  // list changed.
  if (!insertOwnForward(*this, task.dataID(), "data", args.getStringForKey(kRecordContent))) return {};
  return {task.dataID()};
}

// ---- Forwards of other items ----

void ZAObjectForwardListData::initializeCategory(const CategoryName& name) {
  ZACommentListDataBase::initializeCategory(name);
  patchOnSuccessOf(kForwardCategory, &ZAObjectForwardListData::insertForward);
}

bool ZAObjectForwardListData::canGetMoreForID(std::int64_t dataID) const {
  return rowsShort(heldDictionary(dataID), "list");
}

std::shared_ptr<ZEDataRequest> ZAObjectForwardListData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  // Unlike the record request, this one names the item by type, object id and owner id from the
  // arguments, not by the task's data id.
  return agentRequest(
      task, "/capi/rest.php?&method=forward.getForwardList&type=" + std::to_string(args.getIntForKey(kType)) +
                "&objid=" + std::to_string(args.getLongLongForKey(kObjectId)) +
                "&ownerid=" + std::to_string(args.getLongLongForKey(kOwnerId)) +
                "&start=" + std::to_string(args.getIntForKey(kBaseData_Int32_Start)) +
                "&num=" + std::to_string(args.getIntForKey(kBaseData_Int32_Num)));
}

bool ZAObjectForwardListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (task) mergeAnswer(json, *task, "list");
  return true;
}

std::vector<std::int64_t> ZAObjectForwardListData::insertForward(const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  // The list key is made when missing or null.
  auto row = insertOwnForward(*this, task.dataID(), "list", args.getStringForKey(kForwardContent));
  if (!row) return {};
  // The row is already in the list at this point, so this counts on the list holding the same
  // dictionary and not a copy.
  row->set("appid", args.getObjectForKey(kForwardAppId));
  return {task.dataID()};
}
