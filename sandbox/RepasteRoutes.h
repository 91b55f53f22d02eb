#pragma once

// The sandbox's answers around the item pages: the record composer's prompt, and
// the deletion of the signed-in user's own records, diaries, check-ins, repastes
// and photos. A deletion takes the item out of every feed that holds it; an id
// that names no item of the user is refused with kNotOwnErrno. Repastes: 26 seeded
// ones (ids 5001-5026, some the demo user's own) with their pages, opinions, the
// hot and friends' lists, one user's list, votes and re-shares. A user's records as
// the feed shows them; friend requests.

namespace sandbox {

class SandboxServer;

class RepasteRoutes {
 public:
  static constexpr const char* kPromptMethod = "record.getHomeRecordDefaultTitle";
  static constexpr const char* kPrompt = "今天遇到了什么新鲜事？";
  static constexpr long long kNotOwnErrno = 4003;
  static constexpr long long kSharedAlreadyErrno = 4002;
  static constexpr long long kFriendAlreadyErrno = 4011;
  static constexpr long long kNoSuchUserErrno = 4012;
  static void install(SandboxServer& server);
};

}  // namespace sandbox
