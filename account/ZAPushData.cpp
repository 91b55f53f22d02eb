/*
 * Builds the requests for registering a device token and for writing and reading the push
 * configuration. Each class answers its own request types with an agent request on a fixed path
 * plus parameters, and leaves other types to the base class. The two switch configuration classes
 * also merge the reply into the object stored for the task's data id.
 */
#include "account/ZAPushData.h"

#include "account/ZASettingConfig.h"
#include "core/Utils.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Strings.h"

TAVELO_REGISTER_CLASS(ZAPushData);
TAVELO_REGISTER_CLASS(ZAPushSetConfigData);
TAVELO_REGISTER_CLASS(ZASettingDataPushTime);
TAVELO_REGISTER_CLASS(ZAPushGetConfigData);

std::shared_ptr<ZEDataRequest> ZAPushData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  const base::Value& token = task->argDict()->get("token");
  // A missing or non-string token becomes empty text and the request is still built. Trimming
  // comes before the encoding, which would otherwise turn surrounding blanks into part of the
  // token.
  std::string text = token.isString() ? base::trimmed(token.stringValue()) : std::string();
  return agentRequest(task, "/capi/rest.php?&method=Push.register&type=0&token=" +
                                Utils::urlEncodeString(std::string_view(text)));
}

std::string ZAPushSetConfigData::innerPath() {
  auto& config = ZASettingConfig::sharedInstance();
  // The push status goes out as 4095 or 0, the other three switches as 1 or 0.
  return "/capi/rest.php?method=Push.setConfig&uid=&gamestatus=" + std::to_string(config.gamePush() ? 1 : 0) +
         "&status=" + std::to_string(config.pushStatus() ? 4095 : 0) +
         "&rpush=" + std::to_string(config.repastePush() ? 1 : 0) +
         "&lpush=" + std::to_string(config.fortunePush() ? 1 : 0) + "&apptype=1";
}

std::shared_ptr<ZEDataRequest> ZAPushSetConfigData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, innerPath());
}

bool ZAPushSetConfigData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  // The base's result is dropped; what is returned is the outcome of the merge.
  ZAProjectData::processJson(json, task);
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}

std::string ZASettingDataPushTime::innerPath() {
  auto& config = ZASettingConfig::sharedInstance();
  // Hour 9 becomes 900 and hour 22 becomes 2200, without a leading zero.
  return "/capi/rest.php?method=Push.setConfig&uid=&begin=" +
         std::to_string(config.settingPushStartTime() * 100) +
         "&end=" + std::to_string(config.settingPushEndTime() * 100);
}

std::shared_ptr<ZEDataRequest> ZASettingDataPushTime::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  // Types 0 and 1 give the same request here, unlike the other classes, which answer type 0 only.
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1)
    return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, innerPath());
}

std::shared_ptr<ZEDataRequest> ZAPushGetConfigData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, "/capi/rest.php?method=Push.getConfig&uid=");
}

bool ZAPushGetConfigData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
