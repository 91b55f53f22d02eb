/*
 * Keeps two lists in the preferences, the scheduled birthday gifts and the ids of friends already
 * given one. Every change reads a whole list, edits a copy and writes the whole list back; nothing
 * is cached between calls. A gift starts in entryFor(), is saved by schedule(), is picked by
 * dueAtLaunch() on its day and leaves through unschedule(). The day tests in knowsDay() and
 * dueOn() work on text, without a calendar.
 */
#include "friends/BirthdayGifts.h"

#include <unordered_set>

#include "core/ZEJson.h"
#include "friends/GiftData.h"
#include "friends/ZAMyFriendListData.h"
#include "platform/base/Id.h"
#include "platform/base/Log.h"
#include "platform/base/Preferences.h"

namespace birthday_gifts {

namespace {

base::ArrayRef stored(const char* key) {
  auto list = base::Preferences::standard().getArray(key);
  // A mutable deep copy, so callers can edit the list without touching the stored value. A missing
  // key gives a new empty array, which spares them a null check.
  return list ? base::Value(list).deepCopy(true).arrayValue() : base::Array::make();
}

bool store(const char* key, const base::ArrayRef& list) {
  auto& prefs = base::Preferences::standard();
  // True only when both steps succeed; a failure is logged with its key and left to the caller.
  if (prefs.set(key, base::Value(list)) && prefs.synchronize()) return true;
  base::Log::warning(std::string("gifts: ") + key + " could not be stored");
  return false;
}

// A stored id as text: ids were stored as text, but a number reads as one too.
std::string idText(const base::Value& v) { return v.isString() ? v.stringValue() : base::Id::textOf(v); }

}  // namespace

bool knowsDay(std::string_view birthday) {
  auto number = [&](std::size_t at) {
    char a = birthday[at], b = birthday[at + 1];
    // Gives -1 for anything but two digits, which then fails the range tests: "03" gives 0 * 10 +
    // 3 = 3, "3-" gives -1.
    return (a >= '0' && a <= '9' && b >= '0' && b <= '9') ? (a - '0') * 10 + (b - '0') : -1;
  };
  // Must come before number() is used, which reads fixed positions without a bounds check.
  if (birthday.size() != 10 || birthday[4] != '-' || birthday[7] != '-') return false;
  int month = number(5), day = number(8);
  // The length of the month is not considered, so "0000-02-31" passes.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::string birthdayOf(const base::Value& receiver) {
  ZEJson r = ZEJson::jsonWithObject(receiver);
  std::string own = r.getStringForKey(kBirthdayKey);
  if (knowsDay(own)) return own;
  auto uid = base::Id::read(r.getObjectForKey("UNIVIEW_USER_UID"));
  // Without an id no friend can be matched.
  if (!uid) return {};
  ZEJson friends = ZAMyFriendListData::signedInStore().getJsonForKey("friends");
  for (std::size_t i = 0; i < friends.count(); ++i) {
    ZEJson f = friends.getJsonForIndex(static_cast<std::int32_t>(i));
    if (base::Id::read(f.getObjectForKey("fuid")) != uid) continue;
    std::string known = f.getStringForKey("birthday");
    // The first friend with this id decides; if that friend's day is unknown the answer is empty
    // and the search ends.
    return knowsDay(known) ? known : std::string();
  }
  return {};
}

// The entry is built even when birthdayOf() answers empty, so callers have to make sure of the day
// beforehand.
base::Value entryFor(const base::Value& receiver, const std::string& greeting, bool quiet,
                     std::int64_t giftId) {
  ZEJson r = ZEJson::jsonWithObject(receiver);
  const base::Value& uid = r.getObjectForKey("UNIVIEW_USER_UID");
  return base::Dictionary::make({{ZASendGiftData::kBlessMessage, greeting},
                                 {ZASendGiftData::kFuids, base::Id::textOf(uid)},
                                 {ZASendGiftData::kShouldQuiet, quiet ? "1" : "0"},
                                 {ZASendGiftData::kGiftId, std::to_string(giftId)},
                                 {"UNIVIEW_USER_UID", uid},
                                 {kBirthdayKey, birthdayOf(receiver)}});
}

std::vector<std::size_t> dueOn(const base::ArrayRef& entries, std::string_view today) {
  std::vector<std::size_t> due;
  if (!entries) return due;
  for (std::size_t i = 0; i < entries->count(); ++i) {
    const auto& entry = entries->at(i).dictionaryValue();
    if (!entry) continue;
    const base::Value& birthday = entry->get(kBirthdayKey);
    // substr() throws when its start lies past the end, so shorter texts are skipped first.
    if (!birthday.isString() || birthday.stringValue().size() < 5) continue;
    // "1990-03-14" leaves "03-14", which matches in any year.
    if (std::string_view(birthday.stringValue()).substr(5) == today) due.push_back(i);
  }
  return due;
}

std::vector<base::Value> dueAtLaunch(std::string_view today) {
  auto list = scheduled();
  auto kept = base::Array::make();
  for (const auto& entry : *list) {
    const auto& dict = entry.dictionaryValue();
    const base::Value& birthday = dict ? dict->get(kBirthdayKey) : base::Value();
    if (birthday.isString() && knowsDay(birthday.stringValue())) kept->push(entry);
  }
  // Writes only when something was dropped. If the write fails, this run still uses the filtered
  // list and the next one filters again.
  if (kept->count() != list->count()) {
    base::Log::warning("gifts: " + std::to_string(list->count() - kept->count()) +
                       " scheduled without a birthday could never be sent and are dropped");
    store(kScheduledKey, kept);
  }
  std::vector<base::Value> due;
  // The indexes belong to `kept`, not to `list`, whose positions may differ.
  for (std::size_t i : dueOn(kept, today)) due.push_back(kept->at(i));
  return due;
}

base::ArrayRef scheduled() { return stored(kScheduledKey); }

bool schedule(const std::vector<base::Value>& entries) {
  auto list = base::Array::make();
  for (const auto& e : entries) list->push(e);
  auto old = scheduled();
  // With C stored, scheduling A and B gives A, B, C.
  list->append(*old);
  return store(kScheduledKey, list);
}

bool unschedule(const base::Value& entry) {
  auto list = scheduled();
  for (std::size_t i = 0; i < list->count(); ++i)
    if (list->at(i) == entry) {
      list->removeAt(i);
      // Stops after one removal, so an equal second entry stays for its own call. The answer is
      // also false when the shortened list could not be stored.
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

// Keeps repeated ids: 7, 8, 7 against a list holding only 7 gives 7, 7. If `birthList` is not an
// array, `present` stays empty and no id is kept.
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
  // The pruned list is answered even if storing it fails.
  store(kReceiversKey, kept);
  return kept;
}

}  // namespace birthday_gifts
