/*
 * Asks the chat host for the user's context and passes the sequence number it returns to
 * ZAChatServiceConfig, where the long poll picks it up for its URL. The request is built on the
 * base class's one, and the answer goes into the store before the number is handed on.
 */
#include "messages/ZAChatGetRemoteSEQData.h"

#include <random>

#include "messages/ZAChatGetRemoteTalkData.h"
#include "messages/ZAChatServiceConfig.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAChatGetRemoteSEQData);

std::string ZAChatGetRemoteSEQData::contextUrl(const std::string& host, int random, const std::string& uid) {
  return host + "/g/" + std::to_string(random) + "/" + uid + "/ctx";
}

std::shared_ptr<ZEDataRequest> ZAChatGetRemoteSEQData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAChatDataBase::getDataRequestForTask(task);
  // Other request types keep the base class's request as it is, without the chat host or cookie.
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1) return request;
  auto& config = ZAChatServiceConfig::sharedInstance();
  const std::string host = config.chatHost();
  // The cookie goes with it: the same hosts as the long poll's.
  if (!ZAChatGetRemoteTalkData::isAcceptableChatHost(host)) return nullptr;
  thread_local std::mt19937 generator{std::random_device{}()};
  const int random = std::uniform_int_distribution<int>(0, 999999)(generator);
  request->setRequestUrl(contextUrl(host, random, currentUserId()));
  request->headerParams()->set("Cookie", config.chatCookiesKey() + "=" + config.chatCookiesValue());
  return request;
}

bool ZAChatGetRemoteSEQData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAChatDataBase::processJson(json, task);
  if (task->dataRequestType() != 0) return false;
  if (!refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json())) return false;
  // Reached only once the store has taken the answer, so a refused one leaves the poll's sequence
  // number unchanged.
  if (json.getStringForKey("t") == "ctx" && json.haveIntValueForKey("seq"))
    ZAChatServiceConfig::sharedInstance().setChatImSeq(json.getIntForKey("seq"));
  return true;
}
