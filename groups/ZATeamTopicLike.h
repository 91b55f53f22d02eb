#pragma once

// The like of a group topic, one rule for every screen that offers it (the group
// page's rows, the collected posts, the topic page): a topic that says it is liked
// already is left alone; otherwise the held topic counts one more like and
// remembers it (when the held topic can be changed), the like goes out to the
// server whatever the held topic allowed, and the like overlay shows for 1.0 s.
// The answer is not waited for: a failed like stays shown.

#include <cstdint>
#include <optional>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZATeamTopicLike {
 public:
  static constexpr double kOverlaySeconds = 1.0;

  // `topic` is the held topic (none when the screen holds none); the arguments are
  // the topic's id, its author's id and its group's id as the screen reads them.
  // Answers the new like count, or nothing when the topic was liked already.
  static std::optional<std::int32_t> like(const base::DictionaryRef& topic, const base::ObjectRef& sender,
                                          base::Value topicid, base::Value author, base::Value gid);
};
