/*
 * Builds the chat long poll and stores its answers. The URL joins the configured host, a random
 * number, the user id and the current sequence number, and the cookie is attached only after the
 * host has passed the checks here. ZAChatGetRemoteSEQData applies the same host check to its own
 * call.
 */
#include "messages/ZAChatGetRemoteTalkData.h"

#include <random>

#include "messages/ZAChatServiceConfig.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Url.h"

TAVELO_REGISTER_CLASS(ZAChatGetRemoteTalkData);

namespace {

int cacheBreaker() {
  // Seeded once per thread and then reused, so threads share no generator state and need no lock.
  thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 999999)(generator);
}

bool isSafeHostText(const std::string& text) {
  // Refuses spaces, control characters, bytes from 0x7f up, quotes, angle brackets and
  // backslashes. Reading each byte as unsigned keeps those above 0x7f from turning negative.
  for (unsigned char c : text)
    if (c <= ' ' || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\') return false;
  return true;
}

}  // namespace

bool ZAChatGetRemoteTalkData::isLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.0.0.0/8, written as four numbers.
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.')
      ++dots;
    else if (c < '0' || c > '9')
      return false;
  }
  return dots == 3;
}

bool ZAChatGetRemoteTalkData::isAcceptableChatHost(const std::string& host) {
  if (!base::isHttpUrl(host) || !isSafeHostText(host)) return false;
  auto url = base::Url::parse(host);
  // The poll path is appended to the host text, so a query or fragment would swallow it and the
  // request would reach a different path.
  if (!url || url->hasUserInfo || !url->query.empty() || !url->fragment.empty()) return false;
  // The poll carries the chat cookie: it travels encrypted, or stays on this machine.
  return url->scheme == "https" || isLoopbackHost(url->host);
}

std::string ZAChatGetRemoteTalkData::pollUrl(const std::string& host, int random, const std::string& uid,
                                             int seq) {
  return host + "/k/" + std::to_string(random) + "/" + uid + "/" + std::to_string(seq);
}

std::shared_ptr<ZEDataRequest> ZAChatGetRemoteTalkData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAChatDataBase::getDataRequestForTask(task);
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1) return request;
  auto& config = ZAChatServiceConfig::sharedInstance();
  std::string host = config.chatHost();
  // The host comes from a server answer: anything but a plain http(s) URL is refused.
  if (!isAcceptableChatHost(host)) return nullptr;
  request->setRequestUrl(pollUrl(host, cacheBreaker(), currentUserId(), config.chatImSeq()));
  request->headerParams()->set("Cookie", config.chatCookiesKey() + "=" + config.chatCookiesValue());
  request->setIsBackGround(true);
  return request;
}

bool ZAChatGetRemoteTalkData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAChatDataBase::processJson(json, task);
  // Checked before the store is touched, so an error answer leaves the previous content in place.
  if (json.getStringForKey("t") == "error") return false;
  if (task->dataRequestType() != 0) return false;
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}
