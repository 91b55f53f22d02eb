#pragma once

// The sandbox's paged lists and pictures:
// - "Demo.getList" (inner arguments "id", "start", "num"): the pages of the demo
//   lists. List 1 holds 90 items (five pages of 20), list 3 holds 7, every other
//   list is empty. Each item has "id", "time", "uid", "name", "text" and, on three
//   items of four, "pic" (a photo of this server's pictures).
// - "Topic.getPKInfoByTopicName" (inner argument "topic", the title between #
//   marks): the debate behind a topic; only "红蓝大战" has one.

namespace sandbox {

class SandboxServer;

class ListRoutes {
 public:
  static constexpr const char* kDemoListMethod = "Demo.getList";
  static constexpr const char* kTopicInfoMethod = "Topic.getPKInfoByTopicName";
  static constexpr const char* kDebateTopic = "红蓝大战";
  static constexpr int kPagedListId = 1;
  static constexpr int kPagedListItems = 90;
  static constexpr int kShortListId = 3;
  static constexpr int kShortListItems = 7;

  static void install(SandboxServer& server);
};

}  // namespace sandbox
