/*
 * Requests the visitor list of an item and keeps the latest refresh answer whole under the task's
 * data id. The task and its argument dictionary must exist, because both methods read them
 * directly.
 */
#include "detail/ZAObjectVisitorListData.h"

#include <cinttypes>
#include <cstdio>

#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAObjectVisitorListData);

std::string ZAObjectVisitorListData::innerPath(int type, std::int64_t objectId, std::int64_t ownerId,
                                               int isForward) {
  char path[256];
  // The widest numbers, 11 characters for an int and 20 for a 64-bit one, make 138 characters, so
  // the buffer is large enough. PRId64 supplies the right 64-bit format on each platform.
  std::snprintf(path, sizeof path,
                "/capi/rest.php?&method=visitor.getVisitorList&type=%d&objid=%" PRId64 "&ownerid=%" PRId64
                "&forward=%d",
                type, objectId, ownerId, isForward);
  return path;
}

std::shared_ptr<ZEDataRequest> ZAObjectVisitorListData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1) return nullptr;
  const auto& args = *task->argDict();
  return agentRequest(
      task, innerPath(static_cast<int>(args.get(kType).intValue()), args.get(kObjectId).intValue(),
                      args.get(kOwnerId).intValue(), static_cast<int>(args.get(kIsForward).intValue())));
}

bool ZAObjectVisitorListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // A get-more answer isn't merged into the held one here.
  if (task->dataRequestType() != 0) return true;
  // The stored root becomes the answer itself.
  refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
  return true;
}
