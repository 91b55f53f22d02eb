/*
 * Builds the inner path by reading the id argument as a 64-bit integer, so a "did" of 42 gives a
 * path ending in "&did=42".
 */
#include "detail/UgcDeleteData.h"

#include "core/ZEJson.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZARecordDelete);
TAVELO_REGISTER_CLASS(ZADiaryDelete);
TAVELO_REGISTER_CLASS(ZARepasteDelete);
TAVELO_REGISTER_CLASS(ZALbsDelete);

std::string UgcDeleteData::innerPathForTask(const ZETask& task) const {
  std::int64_t id = ZEJson::jsonWithObject(base::Value(task.argDict())).getLongLongForKey(idKey());
  return pathPrefix() + std::to_string(id);
}
