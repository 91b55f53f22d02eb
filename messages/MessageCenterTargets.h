#pragma once

// Where a row of the message centre's messages and notices lists leads: the screen
// (registry id) and its opening data for the object an item is about, by the
// item's "appid" and "mctype", and the group topic page of a group item. Pure
// look-ups of the item, the signed-in user and the friend list; the centre pushes.

#include <optional>
#include <string>

#include "core/ZEJson.h"

namespace message_center_targets {

struct Target {
  std::string uuid;
  base::Value data;
};

// The object screen of a non-group item, or nothing for a combination the centre
// does not open.
std::optional<Target> objectTarget(const ZEJson& item);
// The topic page of a group item ("%@的发言" with the topic's author).
Target groupTopicTarget(const ZEJson& item);
// The group page of a group item.
Target groupTarget(const ZEJson& item);
// Readies a feed item ("source2") for the detail page, in place: the first
// picture of the item and of its attachment show the large picture as thumbnail.
void useLargeThumbnails(const ZEJson& feedItem);

}  // namespace message_center_targets
