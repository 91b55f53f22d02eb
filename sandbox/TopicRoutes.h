#pragma once

// The square's topics, debates and horoscope:
// - "topic.getRecordTopicList" and "record.getHotForwardRecords" ("topic", "start",
//   "num"): pages of records in the feed's item format with "hasmore" and the
//   "topic" asked for. The sandbox tags no record with a topic: both serve the
//   records of the caller's home feed (hot forwards the most forwarded first).
// - "Record.getTopicInfo" ("topic", the word without # marks): "topicInfo" with the
//   title and a description for every topic of the world.
// - "record.getLatestTopics" ("start", "n"): the world's 30 topics ("tword"), one of
//   them holding "&".
// - "Topic.getPKInfoByTopicid", "Topic.getPKRecordsList" ("topicid", "pktype") and
//   "Topic.pkvote": the one debate (id 301, "红蓝大战"), red 12 against blue 0 plus
//   the votes cast; a second vote in it is refused with kAlreadyVoted.
// - "lucky.getLuckyByStarname" ("timetype" 1 or 4, "starname"), "lucky.setConstellation"
//   and "lucky.getConstellation": a fortune for each of the 12 signs and both
//   periods, and the sign each user chose (none at first).

#include <string>
#include <vector>

namespace sandbox {

class SandboxServer;

class TopicRoutes {
 public:
  static constexpr const char* kDebateId = "301";
  static constexpr int kAlreadyVoted = 4000501;
  static constexpr int kRedSupporters = 12;
  static constexpr int kBlueSupporters = 0;
  // The world's topic words, newest first.
  static const std::vector<std::string>& topicWords();
  static void install(SandboxServer& server);
};

}  // namespace sandbox
