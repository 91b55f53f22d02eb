#pragma once

// The chat host's context call "%@/g/%d/%@/ctx": a GET to the chat host (an
// acceptable one only, as for the long poll) with the chat cookie, signed like the
// agent calls and not a background request. An accepted answer replaces the store
// of its id; one whose "t" is "ctx" hands its "seq" to the next poll.

#include <string>

#include "messages/ZAChatDataBase.h"

class ZAChatGetRemoteSEQData : public ZAChatDataBase {
 public:
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  // nullptr (the task is refused) when the chat host is not acceptable.
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // "%@/g/%d/%@/ctx": chat host, cache-defeating random number, user id.
  static std::string contextUrl(const std::string& host, int random, const std::string& uid);
};
