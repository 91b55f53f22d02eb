#pragma once

// Answers whether a user is a friend and finds a user's record: from the friend
// list of the signed-in user, else from the user-information store, else by
// asking the server (the record then arrives through the delegate).

#include <cstdint>
#include <memory>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "platform/base/Object.h"

class ZAFriendDataManager;

class ZAFriendDataManagerDelegate {
 public:
  virtual ~ZAFriendDataManagerDelegate() = default;
  virtual void zaFriendDataManager(ZAFriendDataManager& /*manager*/, std::int64_t /*uid*/,
                                   const base::Value& /*userInfo*/) {}
};

class ZAFriendDataManager : public base::Object, public ZEDataObserver {
 public:
  static std::shared_ptr<ZAFriendDataManager> sharedInstance();

  bool isMyFriend(std::int64_t uid) const;
  // The record, or an absent value while it is being fetched.
  base::Value findUserInfoWithUid(std::int64_t uid);

  ZAFriendDataManagerDelegate* delegate() const { return delegate_; }
  void setDelegate(ZAFriendDataManagerDelegate* delegate) { delegate_ = delegate; }

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

 private:
  static base::Value findInFriendList(std::int64_t uid);
  static base::Value findInUserInfoStore(std::int64_t uid);

  std::shared_ptr<ZETask> lastTask_;
  ZAFriendDataManagerDelegate* delegate_ = nullptr;
};
