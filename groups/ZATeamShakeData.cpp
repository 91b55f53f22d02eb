/*
 * Reads the shake answer back out of the shared data store for the signed-in user, giving an empty
 * ZEJson when the store has no object of this class.
 */
#include "groups/ZATeamShakeData.h"

#include "core/ZEDataManager.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZATeamShakeData);

ZATeamShakeData::ZATeamShakeData()
    : ZATeamData(Shape{.path = kPath,
                       .sends = Types::RefreshAndMore,
                       .keeps = Types::RefreshAndMore,
                       .plainToAgent = true}) {}

std::shared_ptr<ZATeamShakeData> ZATeamShakeData::instance() {
  return std::dynamic_pointer_cast<ZATeamShakeData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(kCategory));
}

// Keyed by the signed-in user's id, so after a change of user the same call reads another entry.
ZEJson ZATeamShakeData::groupList() {
  auto data = instance();
  if (!data) return {};
  std::int64_t me = signedInUid();
  return data->getZEJsonObjectForID(me).getJsonForKey("data").getJsonForKey("group_list");
}
