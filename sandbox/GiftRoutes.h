#pragma once

// The sandbox's gift shop: the gift list (any page of it) and sending one gift to
// one or more of the caller's friends, which is kept in the SQLite world.

namespace sandbox {

class SandboxServer;

class GiftRoutes {
 public:
  static constexpr const char* kGiftListMethod = "gift.getGiftList";
  static constexpr const char* kSendGiftMethod = "gift.sendGift";
  static constexpr long long kNoSuchGiftErrno = 3101;
  static constexpr long long kNotFriendErrno = 3102;
  static void install(SandboxServer& server);
};

}  // namespace sandbox
