#pragma once

// The sandbox's answers for finding friends: people you may know (matched against
// the numbers of the user's address book), search by account and by name, friends
// of friends with the online and gender filters, and the common friends with one
// person. Its seed adds kFriendsOfFriends people who are friends of some of the demo
// user's friends only, and gives a few people the numbers of the vCard fixture.

#include <cstdint>
#include <string>
#include <vector>

namespace sandbox {

class SandboxDatabase;
class SandboxServer;

class FindFriendRoutes {
 public:
  static constexpr const char* kMaybeKnowMethod = "friend.getListByMobile";
  static constexpr const char* kByAccountMethod = "friend.findbyaccount";
  static constexpr const char* kByNameMethod = "friend.findbyname";
  static constexpr const char* kFriendsFriendsMethod = "friend.getFriendsFriends";
  static constexpr const char* kMutualMethod = "friend.getMutualFriends";

  static constexpr int kFriendsOfFriends = 200;
  static constexpr std::int64_t kFirstUid = 40001;

  struct Mobile {
    const char* number;  // the last digits the service keeps
    std::int64_t uid;
  };
  // Whose number is whose; the vCard fixture ("contacts") holds the first three.
  static const std::vector<Mobile>& mobiles();
  // The person whose number ends like `written` (digits only, the last 11 at most).
  static std::int64_t uidOfNumber(const std::string& written);

  static bool seed(SandboxDatabase& db);
  static void install(SandboxServer& server);
};

}  // namespace sandbox
