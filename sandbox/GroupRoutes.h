#pragma once

// The groups' calls of the "bbs" family: group lists (joined, often visited, by
// category, hot, may-like, interesting, random), the group home's categories and
// recommendations, a group's detail and members, unread counts, joining,
// quitting (an administrator removes others), inviting and the group notice; and
// the topic side: the four topic lists, collected topics, a topic's detail,
// likers, comments and collectors, reporting, collecting and deleting (likes are
// FeedScreenRoutes' "bbs.likeTopic", whose counts the topics show).
//
// The world: 12 categories (the last the "may like" row), 60 groups, one of them
// with an id above 2^31; the demo user administers kAdminGid (kAdminGroupMembers
// members, a second administrator among them) and has joined a few more; the peer
// account has joined none (the group home's welcome); 60 topics, among them
// kVoiceTopicId with a voice clip and replies under its comments. The world is
// kept in the sandbox's database and changed there by every call that changes
// it, so a restarted sandbox carries on where it stopped; an unseeded sandbox has
// no groups.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace sandbox {

class SandboxServer;
class SandboxDatabase;

class GroupRoutes {
 public:
  static constexpr std::int64_t kAdminGid = 101;
  static constexpr int kAdminGroupMembers = 25;
  static constexpr std::int64_t kCoAdminUid = 10002;
  static constexpr std::int64_t kBigGid = 5000000001LL;
  static constexpr int kGroups = 60;
  static constexpr int kCategories = 12;
  static constexpr int kTopics = 60;
  // Groups that refuse a join with their own message (errno 400012, 400013).
  static constexpr std::int64_t kInviteOnlyGid = 106;
  static constexpr std::int64_t kBannedGid = 107;
  // A user may be in this many groups (errno 40009 past it).
  static constexpr int kJoinLimit = 10;
  static constexpr std::int64_t kFirstTopicId = 7001;
  // A topic of the administrated group with a voice clip, whose comments carry
  // replies; its author (王芳) shares it in the home feed.
  static constexpr std::int64_t kVoiceTopicId = kFirstTopicId + 9;
  static constexpr int kVoiceTopicSeconds = 8;
  // The clip of the seeded voice topic, on the sandbox's own host.
  static constexpr const char* kVoiceClipPath = "/voice/group-topic.amr";

  // What the posting calls (GroupPostRoutes) add to the world. A topic's `extra`
  // fields ("image", "pic", "audio") go into its item as they stand. Each answers
  // the call's answer: the new topic item, or a refusal.
  struct NewTopic {
    std::int64_t uid = 0;
    std::int64_t gid = 0;
    std::string text;
    base::DictionaryRef extra;
  };
  // A comment on the topic (objtype 1) or a reply to its comment `objid` (objtype 2).
  struct NewComment {
    std::int64_t uid = 0;
    std::int64_t gid = 0;
    std::int64_t topicid = 0;
    std::string text;
    int objtype = 1;
    std::int64_t objid = 0;
  };
  struct Posting {
    std::function<base::Value(const NewTopic&, SandboxDatabase&)> topic;
    std::function<base::Value(const NewComment&, SandboxDatabase&)> comment;
  };

  // Marks the world as seeded (DemoWorld::seed); the routes then build it.
  static bool seed(SandboxDatabase& db);
  static void install(SandboxServer& server);

  // The world's groups for other route files: the list items (as every group list
  // shows them to `viewer`) of the groups `pick` takes by id and name, in the
  // world's order; an empty list when the server has no group world.
  using GroupPick = std::function<bool(std::int64_t gid, const std::string& name)>;
  static base::Value groupItems(SandboxServer& server, std::int64_t viewer, const GroupPick& pick);

  // How many groups `uid` has joined (0 without a group world).
  static long long joinedCount(SandboxServer& server, std::int64_t uid);

  // A topic as the seeded world writes it, for the home feed's group items.
  struct SeededTopic {
    std::int64_t id = 0;
    std::int64_t gid = 0;
    std::int64_t uid = 0;
    std::string groupName;
    std::string text;
    std::vector<std::string> pictures;  // addresses on FeedWorld::kHost
    int likes = 0;                      // besides the likes users add
  };
  // The first topic of the administrated group that `uid` writes in the seeded world.
  static std::optional<SeededTopic> seededTopicBy(std::int64_t uid);
  // Brings a home feed item of a group topic ("topicnews") up to date with the
  // topic: its comment count and its latest comments.
  static void refreshFeedItem(SandboxServer& server, base::Dictionary& item);
};

}  // namespace sandbox
