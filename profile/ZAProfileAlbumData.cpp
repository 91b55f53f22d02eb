/*
 * Builds the request for one user's album list, either from the arguments the task brings or, for
 * the next page, from what is already held.
 */
#include "profile/ZAProfileAlbumData.h"

#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAProfileAlbumData);

// The answers leave the signed-in user's cover address alone: the profile page and
// the cover chooser keep it.
std::shared_ptr<ZEDataRequest> ZAProfileAlbumData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  auto& args = *task->argDict();
  // Type 1 continues the list: with 1000 albums held, the next start is 1000. The values go into
  // the task's own arguments, from which the address below is built for both types.
  if (task->dataRequestType() == 1) {
    args.set(kBaseData_Int32_Start, heldCount(task->dataID()));
    args.set(kBaseData_Int32_Num, kPageSize);
    args.set(kBaseData_Int64_Before, static_cast<long long>(beforeTimeForID(task->dataID())));
  }
  ZEJson a = ZEJson::jsonWithObject(base::Value(task->argDict()));
  return agentRequest(task, "/photo/albumlist.php?&uid=&fuid=" + std::to_string(task->dataID()) +
                                "&start=" + std::to_string(a.getIntForKey(kBaseData_Int32_Start)) +
                                "&n=" + std::to_string(a.getIntForKey(kBaseData_Int32_Num)));
}
