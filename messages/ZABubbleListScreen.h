#pragma once

// What the conversation screen and the thread screen share: the tiled background
// with the user's cover picture behind the bubbles, the pull-to-refresh table over
// all but the input area (the screen's main list), the input bar (faces, "发送",
// the return key commits, "说点什么吧~"), the back button, the table following the
// bar as it moves, and the bubble cells of the rows. The list has no get-more row:
// pulling it down asks for the page before the first bubble.

#include <memory>

#include "frame/ZACommonImageView.h"
#include "frame/ZEListScreen.h"
#include "layout/UniviewProtocols.h"
#include "layout/ZAUICommentInputView.h"
#include "messages/ZAMessageDetailCell.h"
#include "platform/base/ScopedObservation.h"

class ZABubbleListScreen : public ZEListScreen,
                           public ZAUICommentInputDelegate,
                           public ZAMessageDetailCellDelegate,
                           public UniviewDelegate {
 public:
  static constexpr const char* kPlaceholder = "说点什么吧~";

  ~ZABubbleListScreen() override;

  ui::ViewRef loadView() override;
  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  // Null while the view is not loaded.
  const std::shared_ptr<ZEPullRefreshTableView>& detailListTableView() const { return listTable(); }
  const std::shared_ptr<ZACommonImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ZAUICommentInputView>& inputBar() const { return inputBar_; }

  void commentInputViewWillChangeFrame(ZAUICommentInputView& bar, const gfx::Rect& frame) override;
  void commentInputViewClickOut(ZAUICommentInputView& bar) override;
  void touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;

 protected:
  // The bubble of a row; null past the end.
  virtual const ZAMessageDetailObj* bubbleAt(ui::IndexPath indexPath) = 0;
  // Brings the last row to the bottom of the table.
  void scrollToEnd(bool animated);
  // Draws the rows again; nothing while the view is not loaded.
  void reloadRows();

  std::shared_ptr<ZACommonImageView> bgImageView_;
  std::shared_ptr<ZAUICommentInputView> inputBar_;
  double maxTableHeight_ = 0;

 private:
  // The bar answers to the screen and lies over the window until the pop or the
  // screen's end.
  base::ScopedObservation inputBarDelegation_;
};
