#pragma once

// The message centre: messages ("消息"), notices ("通知") and chats ("聊天") on a
// three-segment tab bar in the title bar, one pull-to-refresh table each. The
// messages and notices lists page with a load-more row; the notices list starts with
// the recent visitors. The chats tab lists the conversations with unread messages,
// then the friends online. Opened by "ZAMessageCenterViewController", optionally
// with {"TabChange": 0, 1 or 2}; without it the unread counts choose the tab.
//
// A private-message or leave-word row opens its thread, whose rows this screen hands
// out through its thread source; other rows open the object they are about. Row
// buttons reply (in a bar under the list that keeps unsent text per item), chat,
// like, send gifts, add friends and answer friend requests; a request's row is found
// again by the request's id or user when the answer comes.
//
// The screen runs the tabs, sends the list requests and takes every answer; its
// collaborators do the rest: one list source per tab (MessageCenterItemList for
// messages and notices, MessageCenterChatList for chats), the title bar
// (MessageCenterHeader), what rows do (MessageCenterActions), the reply bar
// (MessageCenterReplies) and the birthday cakes (MessageCenterCakes).

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZA3TabView.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEPullRefreshTableView.h"
#include "messages/MessageCenterActions.h"
#include "messages/MessageCenterCakes.h"
#include "messages/MessageCenterChatList.h"
#include "messages/MessageCenterHeader.h"
#include "messages/MessageCenterItemList.h"
#include "messages/MessageCenterReplies.h"
#include "platform/base/ScopedObservation.h"

class ZAMessageCenterThreadSource;

class ZAMessageCenterViewController : public ZEBaseViewController,
                                      public ZEDataObserver,
                                      public ZA3TabDelegate {
 public:
  enum State : int { kMessages = 0, kNotices = 1, kChats = 2 };

  ZAMessageCenterViewController();
  ~ZAMessageCenterViewController() override;

  void initWithNibName(const std::optional<std::string>& nibName) override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;

  int currentState() const { return currentState_; }
  void setCurrentState(int state);
  void updateUI();
  void switchToTab();
  // Asks for the first page of the messages (0) or notices (1) list.
  void refreshList(int list);
  // Asks for the next page of the list shown.
  void getMoreList();
  void refreshOnlineFriendList();
  // A request of the screen's for the signed-in user; its answers come to the screen
  // once it observes the category.
  std::shared_ptr<ZETask> task(const char* category, int requestType, base::DictionaryRef args = nullptr);
  void observe(const char* category);
  // A request of the screen's sent, its category observed.
  void send(const char* category, int requestType, base::DictionaryRef args = nullptr);
  // Pushes a screen over the centre.
  void push(const std::string& uuid, base::Value data);

  ZEPullRefreshTableView* tableFor(int state) const;
  ZA3TabView& tabView() { return *views_.tabs; }
  ZAMessageCenterThreadSource& threads() { return *threads_; }
  // The messages (0) or notices (1) list source.
  MessageCenterItemList& itemList(int state) { return state == kNotices ? notices_ : messages_; }
  MessageCenterChatList& chatList() { return chats_; }
  MessageCenterActions& actions() { return actions_; }
  MessageCenterReplies& replies() { return replies_; }
  const MessageCenterCakes& cakes() const { return cakes_; }

  // The signed-in user's stored object of a category.
  static ZEJson storeOf(const char* category);
  // The lists as stored (never copied).
  static ZEJson messageList() { return MessageCenterItemList::stored(kMessages); }
  static ZEJson noticeList() { return MessageCenterItemList::stored(kNotices); }
  // Whether a row of the messages or notices list reacts to a tap.
  static bool cellCanSelect(const ZEJson& item) { return MessageCenterActions::cellCanSelect(item); }

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void tabWillChangeTo(ZA3TabView& tab, int index, int from) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  // The views the screen makes, let go together when the view unloads.
  struct Views {
    std::shared_ptr<ZA3TabView> tabs;
    std::array<std::shared_ptr<ZEPullRefreshTableView>, 3> tables;
  };

  void updateBadges();

  int currentState_ = kMessages;
  int tableIndex_ = 0;
  Views views_;
  MessageCenterItemList messages_{*this, kMessages};
  MessageCenterItemList notices_{*this, kNotices};
  MessageCenterChatList chats_{*this};
  MessageCenterHeader header_{*this};
  MessageCenterActions actions_{*this};
  MessageCenterReplies replies_{*this};
  MessageCenterCakes cakes_;
  std::shared_ptr<ZAMessageCenterThreadSource> threads_;
  base::ScopedObservation noticeObservation_;
};
