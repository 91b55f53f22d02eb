/*
 * Builds the request paths of three people lookups and merges the answers into the objects held
 * per data id. innerPath turns a task's arguments into a path; processJson passes the answer to
 * ZAProjectData first and then to a merge. Paging differs: the suggestions keep a running count in
 * a member, while the name search takes its start from the list already held.
 */
#include "friends/FindFriendData.h"

#include "core/Utils.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAMaybeKnowFriendListData);
TAVELO_REGISTER_CLASS(ZASearchAccountData);
TAVELO_REGISTER_CLASS(ZASearchNameData);

namespace {

// A missing or non-text argument gives an empty string, so a task without a keyword still produces
// a path, with that parameter empty.
std::string argText(const ZETask& task, const char* key) {
  const base::Value& value = task.argDict()->get(key);
  return value.isString() ? std::string(value.stringValue()) : std::string();
}

}  // namespace

// ---- People you may know ----

std::shared_ptr<ZAMaybeKnowFriendListData> ZAMaybeKnowFriendListData::shared() {
  // Null when the manager returns nothing or an object of another class.
  return std::dynamic_pointer_cast<ZAMaybeKnowFriendListData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(kCategory));
}

std::string ZAMaybeKnowFriendListData::innerPath(const ZETask& task) const {
  // The numbers go out only when the flag is the text "1". A numeric 1 does not count, because
  // argText reads strings only.
  std::string mobiles = argText(task, kUseAddressBook) == "1" ? argText(task, kMobiles) : std::string();
  return "/capi/rest.php?&uid=&verify=&method=friend.getListByMobile&start=" +
         std::to_string(currentStartIndex_) + "&n=" + std::to_string(kBatch) +
         "&mobiles=" + Utils::urlEncodeString(std::string_view(mobiles));
}

bool ZAMaybeKnowFriendListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  bool merged = refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
  // Advances by what the answer carried, not by kBatch: 20 people and then 13 make the next start
  // 33. One counter serves every data id and request type, and only resetState takes it back to 0.
  currentStartIndex_ += static_cast<int>(json.getJsonForKey("userinfos").count());
  return merged;
}

// ---- Search by account ----

std::string ZASearchAccountData::innerPath(const ZETask& task) {
  if (task.dataRequestType() != 0 && task.dataRequestType() != 1) return {};
  return "/capi/rest.php?&method=friend.findbyaccount&start=0&n=200&account=" +
         Utils::urlEncodeString(std::string_view(argText(task, kKeyword)));
}

bool ZASearchAccountData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // innerPath also serves type 1, but such an answer is not merged here and simply counts as
  // handled.
  if (task->dataRequestType() != 0) return true;
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}

// ---- Search by name ----

std::string ZASearchNameData::innerPath(const ZETask& task) const {
  std::size_t start = 0;
  // The start counts records, not pages: with 20 people held, the next page asks for start=20.
  if (task.dataRequestType() == 1)
    start = held(task.dataID()).getJsonForKey("userinfos").count();
  else if (task.dataRequestType() != 0)
    return {};
  return "/capi/rest.php?&method=friend.findbyname&start=" + std::to_string(start) +
         "&n=" + std::to_string(kPage) + "&real_name=" +
         Utils::urlEncodeString(std::string_view(argText(task, ZASearchAccountData::kKeyword)));
}

bool ZASearchNameData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  ZEJson held = getZEJsonObjectForID(task->dataID());
  const base::Value& stored = held.json();
  switch (task->dataRequestType()) {
    case 0:
      return refreshMergeDictionarySource(json.json(), stored);
    case 1:
      getMoreMergeDictionarySource(json.json(), stored, "userinfos");
      return true;
    default:
      return true;
  }
}
