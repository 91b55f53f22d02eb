#pragma once

// What the item detail pages call besides the comment and forward lists: the
// visitors of an item ("visitor.getVisitorList"): the people who liked it (the
// signed-in user first), who commented on it, and a few of the demo world's people
// who only looked, so that the likes shown agree with the item's count.

namespace sandbox {

class SandboxServer;

class DetailRoutes {
 public:
  static constexpr const char* kVisitorMethod = "visitor.getVisitorList";
  static void install(SandboxServer& server);
};

}  // namespace sandbox
