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

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZA3TabView.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZEPullRefreshTableView.h"
#include "friends/ZAFriendListTableViewCell.h"
#include "layout/ZAFriendSelectPresenting.h"
#include "layout/ZAUICommentInputView.h"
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
                                      public ZAFriendListTableViewCellDelegate,
                                      public ZAUICommentInputDelegate,
                                      public ZAFriendSelectDelegate {
 public:
  enum State : int { kMessages = 0, kNotices = 1, kChats = 2 };
  static constexpr int kCakes = 40;
  static constexpr double kCakeInterval = 0.3;
  // What the friend picker was opened for.
  static constexpr int kPickNewChat = 3000;
  static constexpr int kPickMention = 3001;
  static constexpr int kSavedReplyType = 0;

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
  // The first row of the messages (0) or notices (1) list whose item equals `item`, or -1.
  static int getRowForItemJson(const ZEJson& item, int tableType);

  // Replies typed in the bar under the list.
  void startReply(const ZEJson& item);
  void buildInputView();
  // The id the unsent text of the item replied to is kept under; none for items
  // that cannot be replied to.
  std::optional<std::string> currentReplyId() const;
  void uploadContentForDataCategory(const char* category, const std::string& content,
                                    base::DictionaryRef args);
  void toAtFriend();
  void createNewChatButtonPressed();
  const std::shared_ptr<ZAUICommentInputView>& commentActionView() const { return commentActionView_; }
  const ZEJson& replyJson() const { return replyJson_; }
  int friendSelectedTag() const { return friendSelectedTag_; }

  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void commentInputViewClickOut(ZAUICommentInputView& bar) override;
  void zaFriendSelectDidSelected(ui::ViewController& picker, const base::ArrayRef& result) override;
  void zaFriendSelectCancelSelecte(ui::ViewController& picker) override;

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
  void zaMessageCenterTableViewCellTouchUpUniview(ZAMessageCenterTableViewCell& cell, Uniview& view,
                                                  const base::Value& elementInfo,
                                                  const base::Value& subGroupId) override;
  void zaRecentVisitorsCellIndex(ZARecentVisitorsCell& cell, int index) override;
  void zaRecentVisitorsCellMoreButtonPressed(ZARecentVisitorsCell& cell) override;
  void zaFriendListTableViewCellFriendLogoTouched(ZAFriendListTableViewCell& cell) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void updateBadges();
  void push(const std::string& uuid, base::Value data);
  void answerFriendRequest(int actionType, const ZEJson& item);
  void addFriend(const ZEJson& item);
  void like(const ZEJson& item);
  void addFriendAnswered(const ZETask& task);
  // The common tail of a friend request sent from a row: the row shows it pending.
  void markAddingFriend(const ZEJson& list, int row, const char* category);
  void openVisitorList();
  void dropInputView();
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
  ZEJson replyJson_;
  std::shared_ptr<ZAUICommentInputView> commentActionView_;
  int friendSelectedTag_ = 0;
};
