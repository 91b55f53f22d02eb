#pragma once

// What the preferences store keeps about gifts:
// - the gifts scheduled for friends' birthdays ("BIRTHDAY_FRIEND"): one entry per
//   gift and receiver, newest first, sent in the background on the receiver's
//   birthday and taken out of the list once the service has accepted it;
// - the given-gift list ("gift_receivers"): the ids of the friends given a gift,
//   kept only for friends still in the birthday list.
//
// An entry's keys, all present: "kSendGift_Str_BlessMessage", "kSendGift_Str_Fuids"
// (the receiver's id as decimal text), "kSendGift_Int_ShouldQuiet" ("0" or "1"),
// "kSendGift_Int64_GiftId" (decimal text), "UNIVIEW_USER_UID" (as the send-gift screen
// received it) and "UNIVIEW_USER_BIRTHDAY_DISPLAY" ("YYYY-MM-DD": month and day from
// the sixth character on). An entry is made only for a receiver whose day is known:
// one stored without a day could never be sent.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Value.h"

namespace birthday_gifts {

inline constexpr const char* kScheduledKey = "BIRTHDAY_FRIEND";
inline constexpr const char* kReceiversKey = "gift_receivers";
inline constexpr const char* kBirthdayKey = "UNIVIEW_USER_BIRTHDAY_DISPLAY";

// Whether a birthday text names a day: "YYYY-MM-DD" with a month of 01 to 12 and a
// day of 01 to 31 (the year is not read: it may be hidden as "0000").
bool knowsDay(std::string_view birthday);
// The birthday of a receiver dictionary of the send-gift screen: its own
// "UNIVIEW_USER_BIRTHDAY_DISPLAY" when that names a day, else that of the friend
// with its id in the signed-in user's friend list; empty when neither knows it.
std::string birthdayOf(const base::Value& receiver);

// The entry for one receiver, with its birthday as `birthdayOf` finds it.
base::Value entryFor(const base::Value& receiver, const std::string& greeting, bool quiet,
                     std::int64_t giftId);

// The indexes of the entries due on `today` ("MM-dd"): their birthday text from the
// sixth character on is `today`. Entries without such a text (missing, shorter than
// five characters) are never due.
std::vector<std::size_t> dueOn(const base::ArrayRef& entries, std::string_view today);
// What start-up sends: the stored entries due on `today`. Entries whose birthday
// names no day, which no day would ever send, are taken out of the list first.
std::vector<base::Value> dueAtLaunch(std::string_view today);

// The stored entries (an empty list when none).
base::ArrayRef scheduled();
// Puts `entries` in front of the stored ones, in their order.
bool schedule(const std::vector<base::Value>& entries);
// Takes the first stored entry equal to `entry` out; false when none is stored.
bool unschedule(const base::Value& entry);

// The given-gift list (an empty list when none).
base::ArrayRef receivers();
bool isGiven(std::string_view fuid);
// Appends ids (duplicates kept).
bool addReceivers(const std::vector<std::string>& ids);
// The ids of `stored` whose friend is in `birthList` (by "fuid" as text), in order.
base::ArrayRef pruned(const base::ArrayRef& stored, const base::Value& birthList);
// Prunes the stored list against `birthList`, stores the rest and answers it.
base::ArrayRef prune(const base::Value& birthList);

}  // namespace birthday_gifts
