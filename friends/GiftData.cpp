/*
 * Requests gift lists and sends gifts, keeping the answer of a refresh under the task's data id.
 * For each task, getDataRequestForTask either wraps a path with agentRequest or returns null to
 * refuse it, and processJson later merges the answer. The whole list inherits its processJson from
 * the popular gifts.
 */
#include "friends/GiftData.h"

#include "core/AnswerLists.h"
#include "core/Utils.h"
#include "core/ZEDataManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/Strings.h"

TAVELO_REGISTER_CLASS(ZAGiftData);
TAVELO_REGISTER_CLASS(ZAGiftListData);
TAVELO_REGISTER_CLASS(ZASendGiftData);

std::shared_ptr<ZEDataRequest> ZAGiftData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, kInnerPath);
}

bool ZAGiftData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (task->dataRequestType() != 0) return false;
  // getPageSize is virtual, so this same line keeps up to 12 popular gifts but up to 999 for
  // ZAGiftListData.
  return refreshMergeDictionarySource(answer_lists::capped(json.json(), {"list"}, getPageSize()),
                                      getZEJsonObjectForID(task->dataID()).json());
}

bool ZAGiftListData::canGetMoreForID(std::int64_t dataID) const {
  // The cast lets this const query call getZEJsonObjectForID; nothing is changed here.
  auto self = const_cast<ZAGiftListData*>(this);
  ZEJson stored = self->getZEJsonObjectForID(dataID);
  // With 12 gifts held and a total of 30 there are more; with 30 of 30 there are not.
  return static_cast<std::int64_t>(stored.getJsonForKey("list").count()) < stored.getCountForKey("total");
}

// Only the whole list is ever asked for; a page after it has no call of its own.
std::shared_ptr<ZEDataRequest> ZAGiftListData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0) return nullptr;
  return agentRequest(task, kInnerPath);
}

ZEJson ZAGiftListData::storedGifts() {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kCategory);
  // A missing data object becomes an empty ZEJson, which arrayOrEmpty then turns into an empty
  // list.
  ZEJson list = data ? data->getZEJsonObjectForID(0).getJsonForKey("list") : ZEJson();
  return list.arrayOrEmpty();
}

bool ZASendGiftData::isIdList(std::string_view text) {
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    std::string_view part = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    // Written as the server writes ids: an optional minus, then digits only (no plus
    // sign, which an address would read as a space).
    std::string_view digits = part.starts_with('-') ? part.substr(1) : part;
    // Both tests are needed: the first settles which characters may appear, the second that the
    // part, minus included, parses as an id.
    if (!base::isDigits(digits) || !base::Id::parse(part)) return false;
    if (comma == std::string_view::npos) return true;
    // "10002,10003" has its comma at 5, so the second part starts at 6. After a trailing comma
    // start equals the length, which substr accepts, giving an empty part.
    start = comma + 1;
  }
}

// The greeting is percent-encoded but fuids goes in as it stands, so callers must check it with
// isIdList first; a stray "&" would start a new parameter.
std::string ZASendGiftData::innerPath(const std::string& greeting, int quiet, std::int64_t giftId,
                                      const std::string& fuids) {
  return "/capi/rest.php?method=gift.sendGift&uid=&msg=" +
         Utils::urlEncodeString(std::string_view(greeting)) + "&quiet=" + std::to_string(quiet) +
         "&gid=" + std::to_string(giftId) + "&fuid=" + fuids;
}

std::shared_ptr<ZEDataRequest> ZASendGiftData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0) return nullptr;
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  std::string fuids = args.getStringForKey(kFuids);
  // Checked before the path is built; a task with no receivers is refused as well.
  if (!isIdList(fuids)) return nullptr;
  return agentRequest(task, innerPath(args.getStringForKey(kBlessMessage), args.getIntForKey(kShouldQuiet),
                                      args.getIdForKey(kGiftId).value(), fuids));
}

bool ZASendGiftData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // ZAProjectData has already seen the answer by now; types other than 0 fail without a merge.
  if (task->dataRequestType() != 0) return false;
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
