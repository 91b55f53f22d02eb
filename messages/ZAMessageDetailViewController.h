#pragma once

// The bubble list of a private-message or leave-word thread with the input bar. It
// gets its rows from a source delegate and reports every user action to a view
// delegate (the message centre is both). Opened by "ZAMessageDetailViewController"
// with {"sourceDelegate", "viewDelegate": objects with these interfaces,
// "navTitle": the title}; neither is retained.
//
// Without rows it says so over the list: that the thread is loading while the source
// loads it, else that nothing was loaded, with a button that asks for it again.

#include <memory>
#include <string>

#include "messages/ZABubbleListScreen.h"

class ZAMessageDetailViewController;

class ZAMessageDetailViewSourceDelegate {
 public:
  virtual ~ZAMessageDetailViewSourceDelegate() = default;
  virtual int messageDetailViewNumberOfRows(ZAMessageDetailViewController& view, int section) = 0;
  // The row's bubble; null for none.
  virtual const ZAMessageDetailObj* messageDetailViewItem(ZAMessageDetailViewController& view,
                                                          ui::IndexPath indexPath) = 0;
  virtual int messageDetailViewHeightForRow(ZAMessageDetailViewController& view, ui::IndexPath indexPath) = 0;
  // Whether the thread's rows are on their way.
  virtual bool messageDetailViewIsLoading(ZAMessageDetailViewController&) { return false; }
};

class ZAMessageDetailViewDelegate {
 public:
  virtual ~ZAMessageDetailViewDelegate() = default;
  virtual void zaMessageDetailViewDidPop(ZAMessageDetailViewController&) {}
  // The empty list's button: load the thread again.
  virtual void zaMessageDetailViewNeedsRefresh(ZAMessageDetailViewController&) {}
  virtual void zaMessageDetailViewNeedsGetBefore(ZAMessageDetailViewController&) {}
  virtual void zaMessageDetailViewTextSubmit(ZAMessageDetailViewController&, const std::string& /*text*/) {}
  virtual void zaMessageDetailViewShouldRetrySend(ZAMessageDetailViewController&, ui::IndexPath) {}
  virtual void zaMessageDetailViewLogoClicked(ZAMessageDetailViewController&, ui::IndexPath) {}
};

class ZAMessageDetailViewController : public ZABubbleListScreen {
 public:
  static constexpr const char* kLoadingText = "正在加载…";
  static constexpr const char* kEmptyText = "没有加载到消息";
  static constexpr const char* kRetryTitle = "重新加载";

  ui::ViewRef loadView() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetDidPop() override;

  // Ends the pull-down's refresh state (a thread page arrived, or did not).
  void finishRefresh();
  // Reloads the rows and goes back to the top.
  void reloadTableView();
  // Shows the empty list's words and button when there are no rows.
  void updateEmptyView();
  ui::View& emptyView() const { return *emptyView_; }
  ui::Label& emptyLabel() const { return *emptyLabel_; }
  ui::Button& retryButton() const { return *retryButton_; }

  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void zaMessageDetailCellClickedFriendLogo(ZAMessageDetailCell& cell) override;
  void zaMessageDetailCellShouldRetrySend(ZAMessageDetailCell& cell) override;
  int numberOfRows(ui::TableView&, int section) override;
  double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;

 protected:
  const ZAMessageDetailObj* bubbleAt(ui::IndexPath indexPath) override;

 private:
  ZAMessageDetailViewSourceDelegate* source() const;
  ZAMessageDetailViewDelegate* actions() const;

  std::weak_ptr<base::Object> sourceDelegate_;
  std::weak_ptr<base::Object> viewDelegate_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<ui::Label> emptyLabel_;
  std::shared_ptr<ui::Button> retryButton_;
};
