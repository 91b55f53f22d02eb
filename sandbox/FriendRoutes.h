#pragma once

// The sandbox's answers about people: the signed-in user's friend list (with the
// birthdays of the week), the user-information call and friend requests, read from
// the SQLite world.

namespace sandbox {

class SandboxServer;

class FriendRoutes {
 public:
  static constexpr const char* kFriendListPath = "/zeapi/friend/friendlist_ze.php";
  static constexpr const char* kUserInfosPath = "/friend/getuserinfos.php";
  static constexpr const char* kAddFriendMethod = "friend.addFriend";
  static void install(SandboxServer& server);
};

}  // namespace sandbox
