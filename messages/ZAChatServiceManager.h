#pragma once

// The chat connection: fetches the chat cookie (IM.getIMCookie), initialises chat
// (IM.initChat), then keeps one long poll outstanding, hands every poll answer to the
// chat data manager and polls again. It also sends chat messages.
//
// Sends go out one at a time, in the order they were given, so none overtakes or
// cancels another; while the connection is idle they wait and the connection starts.
// Every send is answered to the chat screen: by its call's answer, or, when the
// connection drops it (sign-out), by a failure.
//
// A chat host that the client refuses (plain http to another machine) can never be
// polled: the sends waiting for the connection fail with a message saying so, and
// the connection tries again as after any failure.
//
// A poll that fails without an answer is sent again after 1 s, doubling up to 60 s;
// a refused answer (or "t" "error") makes the connection start over from the cookie,
// 2 s later and doubling while it keeps failing. Everything runs on the main thread.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZENamedService.h"
#include "core/ZETask.h"

class ZAChatServiceManager : public ZENamedService, public ZEDataObserver {
 public:
  enum Status : std::int32_t { kIdle = 0, kConnecting = 1, kConnected = 2 };
  static constexpr const char* kErrorDomain = "ZAChatErrorDomain";
  // The error of a send the connection dropped.
  static constexpr long long kSendDropped = -1;
  // The error of a send that waited for a connection whose chat host was refused.
  static constexpr long long kChatHostRefused = -2;

  static std::shared_ptr<ZAChatServiceManager> sharedInstance();
  // The instance, when one was made (tests).
  static std::shared_ptr<ZAChatServiceManager> existingInstance();
  // Ends the instance; the next use makes a new one (tests).
  static void purgeSharedInstance();
  ~ZAChatServiceManager() override;

  void start();
  void stop();
  // Sign-out: stops, fails every waiting send, and forgets the last user's chat state.
  void reset();
  // `id` is the other user (single) or the group; `chatId` is read for groups only;
  // `tempId` travels with the task under "kChatSendGroupTempId".
  void sendChat(const std::string& id, const std::string& chatId, const std::string& content, bool isGroup,
                const base::Value& tempId);

  std::int32_t status() const { return status_; }
  bool isRunning() const { return status_ == kConnecting || status_ == kConnected; }
  bool isAllowAutoConnect() const { return isAllowAutoConnect_; }
  void setIsAllowAutoConnect(bool allow) { isAllowAutoConnect_ = allow; }
  // Sends made while idle, in order, until the first poll.
  const std::vector<std::shared_ptr<ZETask>>& delaySendArray() const { return delaySendArray_; }
  // Sends given to the engine or waiting their turn, not yet answered.
  std::size_t sendsOutstanding() const { return sendQueue_.size() + (sendInFlight_ ? 1 : 0); }
  bool isPolling() const { return pollTask_ != nullptr; }
  // The wait before the next poll after `failures` failed ones in a row (seconds).
  static double pollRetryDelay(int failures);
  // The wait before reconnecting after `failures` failed connections in a row.
  static double reconnectDelay(int failures);

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // "start", "stop", "reset"; "isRunning" and "status" as queries.
  void perform(std::string_view operation, const base::Value& argument) override;
  base::Value answer(std::string_view query, const base::Value& argument) override;

 private:
  ZAChatServiceManager();
  void connect();
  void disconnect();
  void autoConnect();
  void autoConnecting();
  void scheduleAutoConnecting(double delay);
  void activeGetRemoteTalk();
  void sendDelayMessage();
  void setStatus(std::int32_t status) { status_ = status; }
  void registerForNetworkReachabilityNotifications();
  void handleNetworkChange(bool reachable);
  bool networkUsable() const;

  void pumpSends();
  void finishSend(const std::shared_ptr<ZETask>& task, bool succeeded);
  void failDropped(const std::vector<std::shared_ptr<ZETask>>& tasks);
  void refuseChatHost();
  std::shared_ptr<ZETask> connectionTask(const char* category);

  std::int32_t status_ = kIdle;
  bool isAllowAutoConnect_ = true;
  std::vector<std::shared_ptr<ZETask>> delaySendArray_;
  std::deque<std::shared_ptr<ZETask>> sendQueue_;
  std::shared_ptr<ZETask> sendInFlight_;
  std::shared_ptr<ZETask> pollTask_;
  // The sender of the cookie, init and poll requests: disconnecting cancels those
  // and leaves the sends, which end with an answer of their own.
  std::shared_ptr<base::Object> connectionSender_;
  int pollFailures_ = 0;
  int connectFailures_ = 0;
  bool listensToNetwork_ = false;
};
