#pragma once

// What the chat cookie answer said (chat host, cookie name and value) and the
// current poll sequence. One instance for the process; read by the poll request
// on the main thread and written by the chat connection.

#include <cstdint>
#include <mutex>
#include <string>

#include "core/ZEJson.h"

class ZAChatServiceConfig {
 public:
  static ZAChatServiceConfig& sharedInstance();

  // Keeps the answer, then takes its "imseq" as the sequence.
  void setChatCookiesJson(const ZEJson& json);
  // Stores the sequence and writes it back into the kept answer.
  void setChatImSeq(std::int32_t seq);
  std::int32_t chatImSeq() const;
  ZEJson chatCookiesJson() const;
  std::string chatHost() const;
  std::string chatCookiesKey() const;
  std::string chatCookiesValue() const;
  // Sign-out: the last user's cookie and sequence go.
  void clear();

 private:
  ZAChatServiceConfig() = default;
  mutable std::mutex mutex_;
  ZEJson chatCookiesJson_;
  std::int32_t chatImSeq_ = 0;
};
