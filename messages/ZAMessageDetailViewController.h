#pragma once

// The bubble list of a private-message or leave-word thread with the input bar. It
// gets its rows from a source delegate and reports every user action to a view
// delegate (the message centre is both). Opened by "ZAMessageDetailViewController"
// with {"sourceDelegate", "viewDelegate": objects with these interfaces,
// "navTitle": the title}; neither is retained.

#include <memory>
#include <string>

#include "frame/ZACommonImageView.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEPullRefreshTableView.h"
#include "layout/UniviewProtocols.h"
#include "layout/ZAUICommentInputView.h"
#include "messages/ZAMessageDetailCell.h"

class ZAMessageDetailViewController;

class ZAMessageDetailViewSourceDelegate {
 public:
  virtual ~ZAMessageDetailViewSourceDelegate() = default;
  virtual int messageDetailViewNumberOfRows(ZAMessageDetailViewController& view, int section) = 0;
  // The row's bubble; null for none.
  virtual const ZAMessageDetailObj* messageDetailViewItem(ZAMessageDetailViewController& view,
                                                          ui::IndexPath indexPath) = 0;
  virtual int messageDetailViewHeightForRow(ZAMessageDetailViewController& view, ui::IndexPath indexPath) = 0;
};

class ZAMessageDetailViewDelegate {
 public:
  virtual ~ZAMessageDetailViewDelegate() = default;
  virtual void zaMessageDetailViewDidPop(ZAMessageDetailViewController&) {}
  virtual void zaMessageDetailViewNeedsGetBefore(ZAMessageDetailViewController&) {}
  virtual void zaMessageDetailViewTextSubmit(ZAMessageDetailViewController&, const std::string& /*text*/) {}
  virtual void zaMessageDetailViewShouldRetrySend(ZAMessageDetailViewController&, ui::IndexPath) {}
  virtual void zaMessageDetailViewLogoClicked(ZAMessageDetailViewController&, ui::IndexPath) {}
};

class ZAMessageDetailViewController : public ZEBaseViewController,
                                      public ZAUICommentInputDelegate,
                                      public ZAMessageDetailCellDelegate,
                                      public UniviewDelegate,
                                      public ui::TableViewDataSource,
                                      public ZEPullRefreshTableViewDelegate {
 public:
  ~ZAMessageDetailViewController() override;

  ui::ViewRef loadView() override;
  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  // Ends the pull-down's refresh state (a thread page arrived).
  void finishRefresh();
  // Reloads the rows and goes back to the top.
  void reloadTableView();
  const std::shared_ptr<ZEPullRefreshTableView>& detailListTableView() const { return detailListTableView_; }
  const std::shared_ptr<ZAUICommentInputView>& inputBar() const { return inputBar_; }

  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void commentInputViewWillChangeFrame(ZAUICommentInputView& bar, const gfx::Rect& frame) override;
  void commentInputViewClickOut(ZAUICommentInputView& bar) override;
  void zaMessageDetailCellClickedFriendLogo(ZAMessageDetailCell& cell) override;
  void zaMessageDetailCellShouldRetrySend(ZAMessageDetailCell& cell) override;
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;

 private:
  ZAMessageDetailViewSourceDelegate* source() const;
  ZAMessageDetailViewDelegate* actions() const;

  std::weak_ptr<base::Object> sourceDelegate_;
  std::weak_ptr<base::Object> viewDelegate_;
  std::shared_ptr<ZEPullRefreshTableView> detailListTableView_;
  std::shared_ptr<ZACommonImageView> bgImageView_;
  std::shared_ptr<ZAUICommentInputView> inputBar_;
  double maxTableHeight_ = 0;
};
