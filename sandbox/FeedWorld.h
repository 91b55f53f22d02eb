#pragma once

// The demo account's home feed: more than 60 items of every kind the feed lays out,
// written by its friends, with faces, mentions, topics and pictures the sandbox
// itself serves (their URLs hold "{HOST}", filled in when they are sent). Posted
// records join the feeds of their author and the author's friends.

#include <cstdint>
#include <string>

#include "sandbox/SandboxDatabase.h"

namespace sandbox {

class FeedWorld {
 public:
  static constexpr const char* kHost = "{HOST}";
  // The time of the newest seeded item; older ones follow every 30 minutes.
  static constexpr std::int64_t kNewestSeedTime = 1700000000;
  // The token sent with every page; get-more and new-feed calls must echo it.
  static constexpr const char* kSign = "v1+ab/cd&t=1700000000";

  // Adds the demo feed when the demo account's feed is empty.
  static bool seed(SandboxDatabase& db);
  // Items written by `uid` that no home feed holds, for that user's own page
  // (`count` of them, every kind in turn); added once.
  static bool seedOwnItems(SandboxDatabase& db, std::int64_t uid, int count);
  static bool recordPosted(SandboxDatabase& db, const RecordRow& record, std::int64_t id);
};

}  // namespace sandbox
