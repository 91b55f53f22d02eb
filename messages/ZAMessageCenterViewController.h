#pragma once

// The message centre: messages ("消息"), notices ("通知") and chats ("聊天") on a
// three-segment tab bar in the title bar, one pull-to-refresh table each. The
// messages and notices lists page with a load-more row; the notices list starts with
// the recent visitors. The chats tab lists the conversations with unread messages,
// then the friends online. Opened by "ZAMessageCenterViewController", optionally
// with {"TabChange": 0, 1 or 2}; without it the unread counts choose the tab.
//
// A private-message or leave-word row opens its thread, whose rows this screen hands
// out through its thread source; friend requests are accepted and refused from their
// rows and the row is found again by the request's id when the answer comes.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZA3TabView.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZEPullRefreshTableView.h"
#include "friends/ZAFriendListTableViewCell.h"
#include "messages/ZAMessageCenterTableViewCell.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/Timer.h"
#include "platform/ui/ImageView.h"

class ZAMessageCenterThreadSource;

class ZAMessageCenterViewController : public ZEBaseViewController,
                                      public ZEDataObserver,
                                      public ZA3TabDelegate,
                                      public ui::TableViewDataSource,
                                      public ZEPullRefreshTableViewDelegate,
                                      public ZAMessageCenterTableViewCellDelegate,
                                      public ZARecentVisitorsCellDelegate,
                                      public ZAFriendListTableViewCellDelegate {
 public:
  enum State : int { kMessages = 0, kNotices = 1, kChats = 2 };
  static constexpr int kCakes = 40;
  static constexpr double kCakeInterval = 0.3;

  ZAMessageCenterViewController();
  ~ZAMessageCenterViewController() override;

  void initWithNibName(const std::optional<std::string>& nibName) override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetDidPop() override;

  int currentState() const { return currentState_; }
  void setCurrentState(int state);
  void updateUI();
  void switchToTab();
  void refreshList(int list);
  void getMoreList();
  void refreshOnlineFriendList();
  ZEPullRefreshTableView* tableFor(int state) const;
  ZA3TabView& tabView() { return *tabView_; }
  ZAMessageCenterThreadSource& threads() { return *threads_; }

  // The lists as stored (never copied).
  static ZEJson messageList();
  static ZEJson noticeList();
  static ZEJson onlineFriends();
  // Conversations of the chat information: single chats, then group chats, then circles.
  struct Conversation {
    int chatType = 0;  // 0 single, 1 group, 2 circle
    ZEJson record;
  };
  static std::vector<Conversation> conversations();
  // Whether a row of the messages or notices list reacts to a tap.
  static bool cellCanSelect(const ZEJson& item);
  // The cakes queued to fall (the birthday animation); the timer runs while the
  // screen is on its stack.
  std::size_t fallingCakes() const { return cakes_.size(); }
  bool cakeTimerRuns() const { return cakeTimer_.isActive(); }

  // Carries out a row button on an item of the current list.
  void processCellAction(const ZEJson& item, int actionType);
  void didSelectItem(const ZEJson& item);

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void tabWillChangeTo(ZA3TabView& tab, int index, int from) override;

  int numberOfSections(ui::TableView& table) override;
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForHeader(ui::TableView& table, int section) override;
  ui::ViewRef viewForHeader(ui::TableView& table, int section) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;

  void zaMessageCenterTableViewCellActionType(ZAMessageCenterTableViewCell& cell, int actionType) override;
  void zaMessageCenterTableViewCellFriendLogoTouched(ZAMessageCenterTableViewCell& cell) override;
  void zaRecentVisitorsCellIndex(ZARecentVisitorsCell& cell, int index) override;
  void zaRecentVisitorsCellMoreButtonPressed(ZARecentVisitorsCell& cell) override;
  void zaFriendListTableViewCellFriendLogoTouched(ZAFriendListTableViewCell& cell) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void updateBadges();
  void push(const std::string& uuid, base::Value data);
  void answerFriendRequest(int actionType, const ZEJson& item);
  void addCakeFallViews();
  void makeCakeFall();
  void stopCakes();
  ZEJson listOf(int state) const;
  ZEGetMoreCell& getMoreCell(int state);

  int currentState_ = kMessages;
  int tableIndex_ = 0;
  std::shared_ptr<ZA3TabView> tabView_;
  std::array<std::shared_ptr<ZEPullRefreshTableView>, 3> tables_;
  std::array<std::shared_ptr<ZEGetMoreCell>, 2> getMoreCells_;
  std::shared_ptr<ZARecentVisitorsCell> recentVisitorsCell_;
  std::shared_ptr<ZAMessageCenterThreadSource> threads_;
  std::vector<std::shared_ptr<ui::ImageView>> cakes_;
  base::Timer cakeTimer_;
  int cakeCounter_ = 0;
  base::ScopedObservation noticeObservation_;
};
