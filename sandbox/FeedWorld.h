#pragma once

// The demo account's home feed: more than 60 items of every kind the feed lays out,
// written by its friends, with faces, mentions, topics and pictures the sandbox
// itself serves (their URLs hold "{HOST}", filled in when they are sent). Posted
// records join the feeds of their author and the author's friends. What an item
// counts is what the database holds, so that every screen shows the same numbers.

#include <cstdint>
#include <string>

#include "platform/base/Value.h"
#include "sandbox/SandboxDatabase.h"

namespace sandbox {

class SandboxServer;

class FeedWorld {
 public:
  static constexpr const char* kHost = "{HOST}";
  // The token sent with every page; get-more and new-feed calls must echo it.
  static constexpr const char* kSign = "v1+ab/cd&t=1700000000";
  // Items on their authors' own pages take ids from here on, apart from the feed's.
  static constexpr std::int64_t kOwnItemIds = 900000;

  // Adds the demo feed when the demo account's feed is empty: its newest item at
  // `nowSeconds`, the others every 30 minutes before, with the comments, forwards
  // and likes their counters stand for.
  static bool seed(SandboxDatabase& db, double nowSeconds);
  // Items written by `uid` that no home feed holds, for that user's own page
  // (`count` of them, every kind in turn); added once.
  static bool seedOwnItems(SandboxDatabase& db, std::int64_t uid, int count, double nowSeconds);
  static bool recordPosted(SandboxDatabase& db, const RecordRow& record, std::int64_t id);

  // A stored item as the feed calls send it to `viewer` now: its time written as
  // the service writes it, and its counters, newest comments and the viewer's like
  // as the database has them (a group topic's as the group world has them).
  // Nothing for an item that is no JSON object.
  static base::Value served(SandboxServer& server, const std::string& json, std::int64_t viewer,
                            SandboxDatabase& db);
};

}  // namespace sandbox
