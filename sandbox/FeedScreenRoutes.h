#pragma once

// What the home feed screen calls besides the feed itself: likes of items
// ("/common/up.php") and of group topics ("bbs.likeTopic"), stored once per user
// and counted into the feed's items (FeedWorld::served); the banners ("activity.getBannerInfo": several
// jump kinds, one banner out of its window and one of a kind the client does not
// know); and a photo campaign page whose photos carry the client's own links.

#include <string>

#include "platform/base/Value.h"

namespace sandbox {

class SandboxServer;

class FeedScreenRoutes {
 public:
  static constexpr const char* kLikePath = "/common/up.php";
  static constexpr const char* kTopicLikeMethod = "bbs.likeTopic";
  static constexpr const char* kBannerMethod = "activity.getBannerInfo";
  static constexpr const char* kCampaignPage = "/web/photo-advert.html";
  static constexpr const char* kCampaignId = "31";

  static void install(SandboxServer& server);
  // The banner items, pictures and links on `host`.
  static base::ArrayRef banners(const std::string& host);
};

}  // namespace sandbox
