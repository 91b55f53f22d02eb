#pragma once

// The kinds of feed items, as the server numbers them in "ntype". The same
// numbers stand for the items' objects as application ids in comment, like and
// forward requests.

#include <cstdint>

#include "core/ZEJson.h"

enum class FeedKind : std::int64_t {
  kNotice = 0,  // new friends, recommendations, birthdays, avatar changes ("ntypename")
  kPhoto = 1,   // photos uploaded
  kDiary = 2,
  kGroup = 88,  // groups joined ("addgroup") or a group topic
  kGift = 1002,
  kRecord = 1018,   // a record, or a voice record ("audio")
  kRepaste = 1088,  // re-shares
  kCheckIn = 1192,
  kGridDiary = 1210,  // named only in item summaries
  kForward = 1242,    // a forwarded photo (1) or album (6) ("ntypename", as a number)
};

// The kind of an item; a number the client does not know stays a kind without a name.
inline FeedKind feedKindOf(const ZEJson& item) {
  return static_cast<FeedKind>(item.getLongLongForKey("ntype"));
}
