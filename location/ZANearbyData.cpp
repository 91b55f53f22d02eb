/*
 * Builds the requests of the nearby lists and merges their answers into the held data. The data id
 * of a task selects the request path, the key of the list inside the answer and the page size, so
 * these choices must agree with each other. processJson() trims an answer to its page, for people
 * also adds the own row and joins users to check-ins, and then hands it to the refresh or the
 * get-more merge according to the request type.
 */
#include "location/ZANearbyData.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "core/AnswerLists.h"
#include "core/DictionaryExtending.h"
#include "core/Utils.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Crypto.h"
#include "platform/base/Id.h"

TAVELO_REGISTER_CLASS(ZANearbyData);

namespace {

// Text is parsed up to its first unreadable character. Text without a number, a missing value or
// another type gives 0.
float singlePrecision(const base::Value& value) {
  if (value.isString()) return std::strtof(value.stringValue().c_str(), nullptr);
  if (value.isNumber()) return static_cast<float>(value.doubleValue());
  return 0;
}

std::string listKey(std::int64_t dataID) {
  if (dataID == ZANearbyData::kPeopleID) return "checks";
  if (dataID == ZANearbyData::kPlacesID) return "pois";
  return "photos";
}

// A changeable copy of a strangers answer with its first `page` check-ins, and of
// its "users" the first (the signed-in user's own) and those the kept check-ins name:
// an answer may carry far more of both than its page.
base::Value keptPeople(const base::Value& answer, std::size_t page) {
  // The answer must be a dictionary; processJson() checks that before the call. With a page of 23
  // and 60 check-ins, the first 23 stay, along with the users they name.
  const auto& dict = answer.dictionaryValue();
  const auto& checks = dict->get("checks").arrayValue();
  std::unordered_set<std::int64_t> named;
  if (checks)
    for (std::size_t i = 0; i < checks->count() && i < page; ++i)
      if (const auto& c = checks->at(i).dictionaryValue())
        if (auto uid = base::Id::read(c->get("uid"))) named.insert(uid->value());
  auto copy = base::Dictionary::withCapacity(dict->count());
  for (const auto& [key, value] : *dict) {
    const auto& users = value.arrayValue();
    if (std::string_view(key) == "checks" && checks) {
      auto kept = base::Array::make();
      for (std::size_t i = 0; i < checks->count() && i < page; ++i) kept->push(checks->at(i).deepCopy());
      copy->appendUnchecked(key, base::Value(kept));
      continue;
    }
    if (std::string_view(key) != "users" || !users) {
      copy->appendUnchecked(key, value.deepCopy());
      continue;
    }
    auto kept = base::Array::make();
    for (std::size_t i = 0; i < users->count(); ++i) {
      const auto& user = users->at(i).dictionaryValue();
      auto uid = user ? base::Id::read(user->get("uid")) : std::nullopt;
      // The first user stays by position, named or not, because processJson() takes the own row's
      // uid from there.
      if (i == 0 || (uid && named.contains(uid->value()))) kept->push(users->at(i).deepCopy());
    }
    copy->appendUnchecked(key, base::Value(kept));
  }
  return base::Value(copy);
}

}  // namespace

// Single precision shows in the text: 39.904211 becomes "39.904209".
std::string ZANearbyData::positionText(const base::Value& value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(singlePrecision(value)));
  return text;
}

// The same id text gives the same data id, so a place finds its list again. Sixteen hex digits
// make 64 bits, and the mask clears the top one to keep the id from being negative. Digits
// 8000000000000001 give 1, which is taken by the people list, and so become 3.
std::int64_t ZANearbyData::placeDataID(std::string_view poiid) {
  std::string digest = base::md5Hex(poiid);
  std::uint64_t bits = std::strtoull(digest.substr(0, 16).c_str(), nullptr, 16);
  auto id = static_cast<std::int64_t>(bits & 0x7fffffffffffffffULL);
  // The two tab lists keep their ids.
  if (id == kPeopleID || id == kPlacesID) id += 2;
  return id;
}

std::optional<std::string> ZANearbyData::objectListKeyForID(std::int64_t dataID) const {
  return listKey(dataID);
}

// Compares the "total" of the held answer with the rows held: 100 against 24 means more. Nothing
// held gives false, while a held answer without its list counts as 0 rows.
bool ZANearbyData::canGetMoreForID(std::int64_t dataID) const {
  auto held = dataDict()->get(getIDFromLongLong(dataID)).dictionaryValue();
  if (!held) return false;
  auto list = held->get(listKey(dataID)).arrayValue();
  long long count = list ? static_cast<long long>(list->count()) : 0;
  return ZEJson::jsonWithObject(base::Value(held)).getCountForKey("total") > count;
}

std::string ZANearbyData::innerPathForTask(const ZETask& task) {
  const base::Dictionary& args = *task.argDict();
  int num = intValueForKey(args, kBaseData_Int32_Num);
  int start = intValueForKey(args, kBaseData_Int32_Start);
  std::string lat = positionText(args.get("lat")), lon = positionText(args.get("lon"));
  switch (task.dataID()) {
    // 24 rows from start 0 ask for 23, and from start 24 for the full 24. The test for num > 0
    // keeps a 0 from turning into -1.
    case kPeopleID: {
      // The own row stands first in the first page: the server sends one less.
      int n = num > 0 && start == 0 ? num - 1 : num;
      return "/capi/rest.php?method=lbs.getStrangerCheckin&uid=&verify=&n=" + std::to_string(n) +
             "&lat=" + lat + "&lon=" + lon + "&start=" + std::to_string(start);
    }
    // The row count of the task is ignored here: the fixed page matches the cap in pageOfTask().
    case kPlacesID:
      return "/capi/rest.php?method=lbs.getPoiPhotos&filter=101&uid=&verify=&n=" +
             std::to_string(kPlacesPageSize) + "&lat=" + lat + "&lon=" + lon +
             "&start=" + std::to_string(start);
    default:
      return "/capi/rest.php?method=lbs.getPhotos&uid=&verify=&n=" + std::to_string(num) +
             "&poiid=" + Utils::urlEncodeString(args.get("poiid")) + "&start=" + std::to_string(start);
  }
}

// A null task goes to the base class, since the path is built by dereferencing it.
std::shared_ptr<ZEDataRequest> ZANearbyData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, innerPathForTask(*task));
}

std::size_t ZANearbyData::pageOfTask(const ZETask& task) {
  switch (task.dataID()) {
    case kPeopleID:
      // A refresh keeps 23 rows, so the own row inserted by processJson() brings the list to 24.
      return task.dataRequestType() == 0 ? kPageSize - 1 : kPageSize;
    case kPlacesID:
      return kPlacesPageSize;
    default:
      return kPageSize;
  }
}

// The result of the base call is not used; success is what the merge at the end returns.
bool ZANearbyData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (!task) return false;
  base::Value source = json.json();
  if (task->dataID() != kPeopleID) {
    source = answer_lists::capped(source, {listKey(task->dataID())}, pageOfTask(*task));
  } else if (source.isDictionary()) {
    // Rows gain the own row and their users: a changeable copy of the answer.
    source = keptPeople(source, pageOfTask(*task));
    auto answer = source.dictionaryValue();
    auto checks = answer->get("checks").arrayValue();
    auto users = answer->get("users").arrayValue();
    if (checks) {
      // Only a refresh gets the own row; in a get-more answer it would land in the middle of the
      // merged list.
      if (task->dataRequestType() == 0 && users && !users->empty()) {
        auto first = users->at(0).dictionaryValue();
        checks->insert(0, base::Dictionary::make({{"uid", first ? first->get("uid") : base::Value()}}));
      }
      for (const auto& item : *checks) {
        auto check = item.dictionaryValue();
        if (!check || !users) continue;
        // An unreadable uid must not match: two empty results compare equal, so the test of uid
        // below keeps such a row from taking a user whose uid is unreadable too. A row without a
        // match stays in the list without "user".
        auto uid = base::Id::read(check->get("uid"));
        for (const auto& u : *users) {
          auto user = u.dictionaryValue();
          if (uid && user && base::Id::read(user->get("uid")) == uid) {
            check->set("user", u);
            break;
          }
        }
      }
    }
  }
  ZEJson held = getZEJsonObjectForID(task->dataID());
  if (task->dataRequestType() == 0) return refreshMergeDictionarySource(source, held.json());
  if (task->dataRequestType() == 1)
    return getMoreMergeDictionarySource(source, held.json(), listKey(task->dataID()));
  // Request types other than 0 and 1 merge nothing and report failure.
  return false;
}
