#pragma once

// The home feed calls: "feed.getFeedNews" (pages of the signed-in user's feed,
// newest first, by "before" or "start", with "hasmore" and the "sign" token to
// echo) and "news.hasFeedNew" (whether anything is newer than "ctime").

namespace sandbox {

class SandboxServer;

class FeedRoutes {
 public:
  static constexpr const char* kFeedMethod = "feed.getFeedNews";
  static constexpr const char* kHasNewMethod = "news.hasFeedNew";
  static void install(SandboxServer& server);
};

}  // namespace sandbox
