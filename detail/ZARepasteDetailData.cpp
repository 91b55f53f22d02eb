/*
 * Turns the arguments of a repaste or diary task into the path of its detail request; each class
 * builds the path in a static function apart from sending it.
 */
#include "detail/ZARepasteDetailData.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZARepasteDetailData);
TAVELO_REGISTER_CLASS(ZADiaryDetailData);

// Needs "repasteId" and "fuid" in the task's arguments.
std::string ZARepasteDetailData::innerPath(const ZETask& task) {
  return "/repaste/detail.php?&urpid=" + encodedArg(task, "repasteId") +
         "&use_str_id=1&video=2&fuid=" + encodedArg(task, "fuid");
}

std::shared_ptr<ZEDataRequest> ZARepasteDetailData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, innerPath(*task));
}

// The password is added only when it is a string, so a task without one yields a path with just
// fuid and did.
std::string ZADiaryDetailData::innerPath(const ZETask& task) {
  std::string path =
      "/diary/view.php?fuid=" + encodedArg(task, "fuid") + "&did=" + encodedArg(task, "diaryId");
  // A protected diary of another user opens with the password its list asked for.
  if (task.argDict() && task.argDict()->get("password").isString())
    path += "&password=" + encodedArg(task, "password");
  return path;
}

std::shared_ptr<ZEDataRequest> ZADiaryDetailData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  return agentRequest(task, innerPath(*task));
}
