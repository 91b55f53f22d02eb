#pragma once

// The older private-message client: fetches a user's offline private messages from
// a REST address, then long-polls a presence host for new ones, keeps users and
// messages in the private-message store and tells registered observers. Nothing in
// the client opens it; whoever does sets its addresses and calls open().
//
// The message file is named only from ids of digits, every query value is escaped,
// and the presence cookie travels only over https (http only to this machine).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/ZEJson.h"
#include "messages/ZEPrivateMsgView.h"
#include "platform/base/DatabaseQueue.h"
#include "platform/base/HttpQueue.h"
#include "platform/base/Object.h"
#include "platform/base/ScopedObservation.h"

class ZEPrivateMsgObserver {
 public:
  virtual ~ZEPrivateMsgObserver() = default;
  virtual void receiveMessage(const ZEJson& /*message*/, const std::string& /*sessionUser*/) {}
  virtual void messageDidRemoved(std::int64_t /*newsid*/) {}
  virtual void updateMesageList(const ZEJson& /*list*/) {}
};

// The data source and delegate of its view's list, which stays empty.
class ZEPrivateMsgObject : public base::Object, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr const char* kAllMessages = "message_all";
  static constexpr double kRetrySeconds = 5.0;

  // Makes its view with the frame.
  explicit ZEPrivateMsgObject(const gfx::Rect& viewFrame = {});
  ~ZEPrivateMsgObject() override;

  ZEPrivateMsgView& view() const { return *view_; }
  int numberOfRows(ui::TableView&, int) override { return 0; }
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath) override { return nullptr; }

  // Opens the message file of `useruid` and the face id and fetches the offline
  // messages; false when the file cannot be opened (or the ids are not ids).
  bool open(const std::string& faceid);
  void close();
  bool isRunning() const { return running_; }

  void getPrivateMsg(int start);
  // Polls the presence host with the login data {"web", "cookie", "seq"}.
  void startPollMessage(const ZEJson& login);
  // The poll's URL for the login data; nothing when the host is not acceptable.
  std::optional<std::string> pollUrl(const ZEJson& login) const;
  // The offline request's URL for a start offset.
  std::string offlineUrl(int start) const;

  bool insertMessage(const ZEJson& message);
  // A message the user sent to the friend, stored with the friend's information
  // ({"uid", "faceid", "name", "sex", "type", "logo", "cover", "syscover"}).
  bool insertMeSendMessage(const ZEJson& message, std::int64_t friendId, const ZEJson& friendInfo);
  void deleteMessage(std::int64_t newsid, std::int64_t friendUid);
  void deleteFriendMessages(std::int64_t friendUid);
  void resetUnreadCount(std::int64_t friendUid);
  ZEJson localMessageBoxList() const;

  // An empty key means every conversation. Observers are not retained.
  void addObserver(std::weak_ptr<ZEPrivateMsgObserver> observer, const std::string& sessionUser);
  void removeObserverForSessionUser(const std::string& sessionUser);
  void setMessageBoxListObserver(std::weak_ptr<ZEPrivateMsgObserver> observer) {
    listObserver_ = std::move(observer);
  }

  void setRequesturl(std::string url) { requesturl_ = std::move(url); }
  void setUseruid(std::string uid) { useruid_ = std::move(uid); }
  void setPollhost(std::string host) { pollhost_ = std::move(host); }
  const std::string& userfaceid() const { return userfaceid_; }
  base::DatabaseQueue* databaseQueue() const { return queue_.get(); }

  // Handles an answer body of a kind ("offline_msg" or "online_msg").
  void handleAnswer(const std::string& kind, const std::string& body, const ZEJson& login);

 private:
  void handleList(const ZEJson& list);
  void scheduleRetry();

  std::shared_ptr<ZEPrivateMsgView> view_;
  base::ScopedObservation listWiring_;
  bool running_ = false;
  std::shared_ptr<base::DatabaseQueue> queue_;
  std::shared_ptr<base::HttpQueue> pullQueue_;
  std::map<std::string, std::weak_ptr<ZEPrivateMsgObserver>> observers_;
  std::weak_ptr<ZEPrivateMsgObserver> listObserver_;
  std::string requesturl_, useruid_, userfaceid_, pollhost_;
};
