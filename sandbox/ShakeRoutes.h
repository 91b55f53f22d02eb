#pragma once

// The sandbox's "bbs.getShakeGroup": a few groups of the group world for each
// shake, a category after another (each shake of a user takes the next), every
// group with the first members' avatars. A user who is in no group finds none.

#include <cstdint>

namespace sandbox {

class SandboxServer;

class ShakeRoutes {
 public:
  static constexpr int kGroupsPerShake = 3;
  // Members listed with each group (the client shows four).
  static constexpr int kMembersPerGroup = 6;
  static void install(SandboxServer& server);
};

}  // namespace sandbox
