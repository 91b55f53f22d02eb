/*
 * Builds the requests of the horoscope's calls and takes in their answers. The sign file links
 * them: ZALuckyGetConstellation writes the server's sign into it, and ZESetConstellation sends the
 * sign found there.
 */
#include "square/LuckyData.h"

#include "core/Utils.h"
#include "platform/base/ClassRegistry.h"
#include "square/FortuneSigns.h"

TAVELO_REGISTER_CLASS(ZEGetLuckyByStarname);
TAVELO_REGISTER_CLASS(ZESetConstellation);
TAVELO_REGISTER_CLASS(ZALuckyGetConstellation);

std::shared_ptr<ZEDataRequest> ZEGetLuckyByStarname::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  return agentRequest(task, "/capi/rest.php?&method=lucky.getLuckyByStarname&timetype=" +
                                std::to_string(args.getIntForKey("timetype")) + "&starname=" +
                                Utils::urlEncodeString(std::string_view(args.getStringForKey("starname"))));
}

bool ZEGetLuckyByStarname::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // Replaced on every answer, so data from an earlier one does not linger.
  dictionary_ = json.getObjectForKey("data");
  return true;
}

std::shared_ptr<ZEDataRequest> ZESetConstellation::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto name = FortuneSigns::storedName();
  if (!name) return nullptr;
  return agentRequest(task, "/capi/rest.php?&method=lucky.setConstellation&starname=" +
                                Utils::urlEncodeString(std::string_view(*name)));
}

std::shared_ptr<ZEDataRequest> ZALuckyGetConstellation::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  // The uid has to be added to the arguments, so a dictionary that cannot be changed is first
  // swapped for a mutable deep copy.
  if (!task->argDict()->isMutable())
    task->setArgDict(base::Value(task->argDict()).deepCopy(true).dictionaryValue());
  task->argDict()->set(kArgUid, FortuneSigns::signedInUid());
  return agentRequest(task, "/capi/rest.php?&method=lucky.getConstellation");
}

bool ZALuckyGetConstellation::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // A missing or unknown name gives -1 and leaves the sign file as it is. A failed write is
  // ignored as well: the answer still counts as processed.
  int index = FortuneSigns::indexByName(json.getStringForKey("starname"));
  std::string uid(task->argDict()->get(kArgUid).stringValue());
  if (index >= 0) (void)FortuneSigns::store(uid, index);
  return true;
}
