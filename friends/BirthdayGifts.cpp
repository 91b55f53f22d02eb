#include "friends/BirthdayGifts.h"

#include <unordered_set>

#include "core/ZEJson.h"
#include "friends/GiftData.h"
#include "platform/base/Id.h"
#include "platform/base/Log.h"
#include "platform/base/Preferences.h"

namespace birthday_gifts {

namespace {

base::ArrayRef stored(const char* key) {
  auto list = base::Preferences::standard().getArray(key);
  return list ? base::Value(list).deepCopy(true).arrayValue() : base::Array::make();
}

bool store(const char* key, const base::ArrayRef& list) {
  auto& prefs = base::Preferences::standard();
  if (prefs.set(key, base::Value(list)) && prefs.synchronize()) return true;
  base::Log::warning(std::string("gifts: ") + key + " could not be stored");
  return false;
}

// A stored id as text: ids were stored as text, but a number reads as one too.
std::string idText(const base::Value& v) { return v.isString() ? v.stringValue() : base::Id::textOf(v); }

}  // namespace

base::Value entryFor(const base::Value& receiver, const std::string& greeting, bool quiet,
                     std::int64_t giftId) {
  ZEJson r = ZEJson::jsonWithObject(receiver);
  const base::Value& uid = r.getObjectForKey("UNIVIEW_USER_UID");
  return base::Dictionary::make({{ZASendGiftData::kBlessMessage, greeting},
                                 {ZASendGiftData::kFuids, base::Id::textOf(uid)},
                                 {ZASendGiftData::kShouldQuiet, quiet ? "1" : "0"},
                                 {ZASendGiftData::kGiftId, std::to_string(giftId)},
                                 {"UNIVIEW_USER_UID", uid},
                                 {kBirthdayKey, r.getStringForKey(kBirthdayKey)}});
}

std::vector<std::size_t> dueOn(const base::ArrayRef& entries, std::string_view today) {
  std::vector<std::size_t> due;
  if (!entries) return due;
  for (std::size_t i = 0; i < entries->count(); ++i) {
    const auto& entry = entries->at(i).dictionaryValue();
    if (!entry) continue;
    const base::Value& birthday = entry->get(kBirthdayKey);
    if (!birthday.isString() || birthday.stringValue().size() < 5) continue;
    if (std::string_view(birthday.stringValue()).substr(5) == today) due.push_back(i);
  }
  return due;
}

base::ArrayRef scheduled() { return stored(kScheduledKey); }

bool schedule(const std::vector<base::Value>& entries) {
  auto list = base::Array::make();
  for (const auto& e : entries) list->push(e);
  auto old = scheduled();
  list->append(*old);
  return store(kScheduledKey, list);
}

bool unschedule(const base::Value& entry) {
  auto list = scheduled();
  for (std::size_t i = 0; i < list->count(); ++i)
    if (list->at(i) == entry) {
      list->removeAt(i);
      return store(kScheduledKey, list);
    }
  return false;
}

base::ArrayRef receivers() { return stored(kReceiversKey); }

bool isGiven(std::string_view fuid) {
  auto given = receivers();
  for (const auto& id : *given)
    if (idText(id) == fuid) return true;
  return false;
}

bool addReceivers(const std::vector<std::string>& ids) {
  auto list = receivers();
  for (const auto& id : ids) list->push(id);
  return store(kReceiversKey, list);
}

base::ArrayRef pruned(const base::ArrayRef& stored, const base::Value& birthList) {
  std::unordered_set<std::string> present;
  if (const auto& list = birthList.arrayValue())
    for (const auto& entry : *list) present.insert(ZEJson::jsonWithObject(entry).getStringForKey("fuid"));
  auto kept = base::Array::make();
  if (!stored) return kept;
  for (const auto& id : *stored)
    if (present.count(idText(id))) kept->push(id);
  return kept;
}

base::ArrayRef prune(const base::Value& birthList) {
  auto kept = pruned(receivers(), birthList);
  store(kReceiversKey, kept);
  return kept;
}

}  // namespace birthday_gifts
