#pragma once

// "bbs.searchGroups": the groups of the group world whose name holds the text
// "gname" (every group whose name holds it, in the world's order, as the other
// group lists show them); an empty text finds nothing.

namespace sandbox {

class SandboxServer;

class GroupSearchRoutes {
 public:
  static void install(SandboxServer& server);
};

}  // namespace sandbox
