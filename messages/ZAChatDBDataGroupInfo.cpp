/*
 * Writes a chat's record as JSON and reads it back; both directions must use the same four keys,
 * since the chat store keeps this text.
 */
#include "messages/ZAChatDBDataGroupInfo.h"

ZEJson ZAChatDBDataGroupInfo::convert2ZEJson() const {
  auto list = base::Array::make();
  for (const auto& uid : uids) list->push(uid);
  return ZEJson::jsonWithObject(base::Dictionary::make(
      {{"gid", gid}, {"member", static_cast<long long>(member)}, {"groupname", groupName}, {"uids", list}}));
}

void ZAChatDBDataGroupInfo::fromZEJson(const ZEJson& json) {
  gid = json.getStringForKey("gid");
  member = json.getCountForKey("member");
  groupName = json.getStringForKey("groupname");
  // Emptied first, so refilling a record drops its old members.
  uids.clear();
  const ZEJson& list = json.getJsonForKey("uids");
  for (std::size_t i = 0; i < list.count(); ++i)
    uids.push_back(list.getStringForIndex(static_cast<std::int32_t>(i)));
}
