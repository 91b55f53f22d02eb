/*
 * Builds the request for a page of one user's repastes and merges the answer into what is stored
 * under the task's data id, type 0 being a refresh and type 1 the next page.
 */
#include "detail/ZARepasteListData.h"

#include "platform/base/ClassRegistry.h"
#include "platform/base/UrlCoding.h"

TAVELO_REGISTER_CLASS(ZARepasteListData);

std::string ZARepasteListData::innerPath(const ZETask& task) {
  const base::Value& fuid = task.argDict()->get(kFuidKey);
  std::string user = fuid.isString() ? base::percentEncodeRfc3986(fuid.stringValue())
                                     : (fuid.isNumber() ? std::to_string(fuid.intValue()) : std::string());
  // A refresh sends lasturpid=0. For type 1, a stored list ending in id "734" gives lasturpid=734,
  // and an empty list leaves the value blank.
  std::string last = "0";
  if (task.dataRequestType() == 1) {
    ZEJson list = objectListDataForID(task.dataID());
    last = list.count() > 0
               ? base::percentEncodeRfc3986(list.getJsonForIndex(list.count() - 1).getStringForKey("id"))
               : std::string();
  }
  return "repaste/index.php?&uid=&verify=&fuid=" + user + "&lasturpid=" + last + "&n=20";
}

std::shared_ptr<ZEDataRequest> ZARepasteListData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, innerPath(*task));
}

bool ZARepasteListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // The base class runs first; the stored object is fetched after it and is the target of the
  // merge.
  ZEJson stored = getZEJsonObjectForID(task->dataID());
  const base::Value& store = stored.json();
  if (task->dataRequestType() == 0) return refreshMergeDictionarySource(json.json(), store);
  return getMoreMergeDictionarySource(json.json(), store, kListKey);
}
