#pragma once

// The chat long poll: a background GET straight to the chat host with the chat
// cookie, never signed. An answer whose "t" is "error" is refused; any other
// accepted refresh answer replaces the store of its id.

#include "messages/ZAChatDataBase.h"

class ZAChatGetRemoteTalkData : public ZAChatDataBase {
 public:
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  // nullptr (the task is refused) when the chat host is not acceptable.
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // "%@/k/%d/%@/%d": chat host, cache-defeating random number, user id, sequence.
  static std::string pollUrl(const std::string& host, int random, const std::string& uid, int seq);
  // An https URL, or http on this machine (the chat cookie travels with every poll).
  static bool isAcceptableChatHost(const std::string& host);
  static bool isLoopbackHost(const std::string& host);
};
