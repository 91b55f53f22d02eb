#pragma once

// What the item detail pages call besides the comment and forward lists: the
// visitors of an item ("visitor.getVisitorList"), from the demo world's people, the
// signed-in user first when they liked the item.

namespace sandbox {

class SandboxServer;

class DetailRoutes {
 public:
  static constexpr const char* kVisitorMethod = "visitor.getVisitorList";
  static void install(SandboxServer& server);
};

}  // namespace sandbox
