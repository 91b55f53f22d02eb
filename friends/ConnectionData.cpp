/*
 * Builds the requests for two paged lists of people and merges the answers into the data held for
 * each id. innerPath() takes the next start from the number of rows already held, and
 * processJson() then refreshes or extends those same rows, so the held list is what drives paging.
 * Request type 0 is a refresh and 1 asks for more; other types get an empty path and are not
 * merged. Connections are filtered for repeated people as they are appended, common friends are
 * not.
 */
#include "friends/ConnectionData.h"

#include <unordered_set>

#include "core/Utils.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Preferences.h"

TAVELO_REGISTER_CLASS(ZAConnectionListData);
TAVELO_REGISTER_CLASS(ZAConnectionCommonFriendsData);

namespace {

// A row's "uid" as text, whether the service sent it as text or as a number.
std::string uidText(const base::Value& row) {
  // Rows that are not dictionaries all read as an empty text, so appendNewRows() adds at most one
  // of them.
  if (!row.isDictionary()) return {};
  const base::Value& uid = row.dictionaryValue()->get("uid");
  if (uid.isString()) return std::string(uid.stringValue());
  return uid.isInt() ? std::to_string(uid.intValue())
                     : std::string(ZEJson::jsonWithObject(row).getStringForKey("uid"));
}

}  // namespace

// ---- Connections ----

std::string ZAConnectionListData::genderWord(std::int64_t genderType) {
  switch (genderType) {
    case 0:
      return "all";
    case 1:
      return "male";
    case 2:
      return "female";
    default:
      return "";
  }
}

std::string ZAConnectionListData::innerPath(const ZETask& task) const {
  // A refresh starts at 0; asking for more with 20 rows held sends start=20 and n=10.
  std::size_t start = 0;
  if (task.dataRequestType() == 1)
    start = held(task.dataID()).getJsonForKey("result").getJsonForKey("users").count();
  else if (task.dataRequestType() != 0)
    return {};
  // The filters are read for each request, so a changed preference takes effect with the next one.
  auto& prefs = base::Preferences::standard();
  return "/capi/rest.php?&method=friend.getFriendsFriends&start=" + std::to_string(start) +
         "&n=" + std::to_string(kPage) + "&online=" + std::to_string(prefs.getInt(kOnlineKey)) +
         "&gender=" + genderWord(prefs.getInt(kGenderKey));
}

void ZAConnectionListData::appendNewRows(const base::Value& answer, const base::Value& dest) {
  // Rows are added in place, so a destination that cannot be changed is left as it is.
  if (!dest.isDictionary() || !dest.dictionaryValue()->isMutable()) return;
  base::Dictionary& stored = *dest.dictionaryValue();
  // A "result" that is absent, of another type or immutable gives way to an empty mutable one,
  // because the code below writes into it. "users" is treated the same way.
  if (!stored.get("result").isDictionary() || !stored.get("result").dictionaryValue()->isMutable())
    stored.set("result", base::Value(base::Dictionary::make()));
  // `result` and `users` refer into `dest`, so the pushes below change the held answer itself.
  base::Dictionary& result = *stored.get("result").dictionaryValue();
  if (!result.get("users").isArray() || !result.get("users").arrayValue()->isMutable())
    result.set("users", base::Value(base::Array::make()));
  base::Array& users = *result.get("users").arrayValue();
  ZEJson whole = ZEJson::jsonWithObject(answer);
  const base::Value& page = whole.getJsonForKey("result").getJsonForKey("users").json();
  if (!page.isArray()) return;
  std::unordered_set<std::string> seen;
  seen.reserve(users.count() + page.arrayValue()->count());
  // Seeds the set with the held people. insert() then reports true only for a new uid, which also
  // removes repeats inside the page: 1, 2 held and 2, 3, 3 arriving adds a single 3.
  for (const auto& row : users) seen.insert(uidText(row));
  for (const auto& row : *page.arrayValue())
    if (seen.insert(uidText(row)).second) users.push(row);
}

bool ZAConnectionListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  ZEJson held = getZEJsonObjectForID(task->dataID());
  const base::Value& stored = held.json();
  // Both merges write into the held answer; the result tells whether this type was handled.
  switch (task->dataRequestType()) {
    case 0:
      return refreshMergeDictionarySource(json.json(), stored);
    case 1:
      appendNewRows(json.json(), stored);
      return true;
    default:
      return false;
  }
}

ZEJson ZAConnectionListData::signedInUsers() {
  // The category may have no data object yet, in which case an empty value stands in and ends up
  // as an empty array.
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kCategory);
  ZEJson users = data ? data->getZEJsonObjectForID(ZEBaseData::signedInUid())
                            .getJsonForKey("result")
                            .getJsonForKey("users")
                      : ZEJson();
  return users.arrayOrEmpty();
}

void ZAConnectionListData::onAddFriend(std::int64_t uid, std::int64_t dataId) {
  ZEJson users = signedInUsers();
  for (std::size_t i = 0; i < users.count(); ++i) {
    const ZEJson& row = users.getJsonForIndex(static_cast<std::int32_t>(i));
    if (row.getIdForKey("uid").value() != uid) continue;
    row.setDataForKey(base::Value("2"), "relationshipType");
    // At most one row is changed.
    break;
  }
  auto task = ZETask::createWithSender(nullptr, kCategory, 0, dataId);
  // Sent even when no row matched, so observers hear of the request in either case.
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(task);
}

// ---- Common friends ----

std::string ZAConnectionCommonFriendsData::innerPath(const ZETask& task) const {
  std::size_t start = 0;
  // The two page sizes differ: a refresh asks for 10 from 0, the next request for 5 from 10, and
  // the one after a full page for 5 from 15.
  int n = kFirstPage;
  if (task.dataRequestType() == 1) {
    start = held(task.dataID()).getJsonForKey("userinfo").count();
    n = kPage;
  } else if (task.dataRequestType() != 0) {
    return {};
  }
  const base::Value& fuid = task.argDict()->get(kFuid);
  // The id may be passed as text or as a number; any other type leaves "fuid=" without a value.
  std::string text = fuid.isString() ? std::string(fuid.stringValue())
                                     : (fuid.isInt() ? std::to_string(fuid.intValue()) : std::string());
  return "/capi/rest.php?&method=friend.getMutualFriends&start=" + std::to_string(start) +
         "&n=" + std::to_string(n) + "&fuid=" + Utils::urlEncodeString(std::string_view(text));
}

bool ZAConnectionCommonFriendsData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  const ZEJson& stored = getZEJsonObjectForID(task->dataID());
  switch (task->dataRequestType()) {
    case 0:
      return refreshMergeDictionarySource(json.json(), stored.json());
    case 1: {
      // `held` is the array inside the stored answer, so appending to it extends what innerPath()
      // counts next time.
      const auto& held = stored.getJsonForKey("userinfo").json().arrayValue();
      const auto& page = json.getJsonForKey("userinfo").json().arrayValue();
      if (held && held->isMutable() && page) held->append(*page);
      // True even when there was nothing to append or no mutable list to append to.
      return true;
    }
    default:
      return false;
  }
}
