#pragma once

// The comments of one diary or repaste with the input bar under them: the keyboard
// comes up as soon as the screen shows, a row's reply button turns the bar into a
// reply to that comment and keeps the row in sight above it. The screen keeps no
// drafts: leaving the bar clears its text.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEBaseViewController.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/ScopedObservation.h"

class ZACommentViewController : public ZEBaseViewController,
                                public ZEDataObserver,
                                public ObjectListModelControllerDelegate,
                                public ZAUICommentInputDelegate {
 public:
  static constexpr std::int64_t kNoOffset = std::numeric_limits<std::int32_t>::max();
  static constexpr int kActionComment = 1;
  static constexpr int kActionReply = 4;

  ZACommentViewController() = default;
  ~ZACommentViewController() override;

  ui::ViewRef loadView() override;
  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void widgetWillAppear() override;
  void widgetDidAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  void setActionType(int actionType);
  int actionType() const { return actionType_; }
  const std::string& titleString() const { return title_; }
  std::string commentPlaceholderStr() const;
  const std::shared_ptr<ZAUICommentInputView>& commentInputView() const { return commentInputView_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ObjectListModelController>& listController() const { return list_; }

  // ObjectListModelControllerDelegate.
  void willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) override;
  bool touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;

  // ZAUICommentInputDelegate.
  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void commentInputViewWillChangeFrame(ZAUICommentInputView& bar, const gfx::Rect& frame) override;
  void commentInputViewClickOut(ZAUICommentInputView& bar) override;

 private:
  void initInputView();
  void startReply(const base::Value& info);
  std::string objectWord() const;

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ObjectListModelController> list_;
  std::shared_ptr<ZAUICommentInputView> commentInputView_;
  base::ScopedObservation commentInputDelegation_;
  std::int64_t objectId_ = 0;
  int objectType_ = 0;
  std::int64_t objectOuid_ = 0;
  std::string fname_;
  std::string title_;
  int actionType_ = kActionComment;
  base::Value replyInfo_;
  std::weak_ptr<ui::View> inputAnchorView_;
  double offsetBeforeKeyboard_ = 0;
  std::int64_t savedOffset_ = kNoOffset;
  base::ScopedObservation listDelegation_;
};
