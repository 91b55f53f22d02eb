/*
 * Keeps the chat cookie answer and the poll sequence under one mutex; the getters return by value,
 * and the string getters read through chatCookiesJson(), so no caller holds a reference into the
 * guarded state.
 */
#include "messages/ZAChatServiceConfig.h"

#include "platform/base/Singleton.h"

TAVELO_SHARED_INSTANCE(ZAChatServiceConfig, sharedInstance)

void ZAChatServiceConfig::setChatCookiesJson(const ZEJson& json) {
  {
    // The inner block frees the lock before setChatImSeq() takes it again: std::mutex is not
    // recursive, so one lock over both steps would deadlock.
    std::lock_guard lock(mutex_);
    chatCookiesJson_ = json;
  }
  setChatImSeq(json.getIntForKey("imseq"));
}

void ZAChatServiceConfig::setChatImSeq(std::int32_t seq) {
  std::lock_guard lock(mutex_);
  chatImSeq_ = seq;
  chatCookiesJson_.setIntValue(seq, "imseq");
}

std::int32_t ZAChatServiceConfig::chatImSeq() const {
  std::lock_guard lock(mutex_);
  return chatImSeq_;
}

ZEJson ZAChatServiceConfig::chatCookiesJson() const {
  std::lock_guard lock(mutex_);
  return chatCookiesJson_;
}

std::string ZAChatServiceConfig::chatHost() const { return chatCookiesJson().getStringForKey("host"); }
std::string ZAChatServiceConfig::chatCookiesKey() const { return chatCookiesJson().getStringForKey("ckey"); }
std::string ZAChatServiceConfig::chatCookiesValue() const {
  return chatCookiesJson().getStringForKey("cookie");
}

void ZAChatServiceConfig::clear() {
  std::lock_guard lock(mutex_);
  chatCookiesJson_ = ZEJson();
  chatImSeq_ = 0;
}
