#pragma once

// The comment and forward input over feed-style lists. It owns the shared input
// bar, hidden until a row's button opens it; a commit queues the comment, forward
// or group comment of the item described by the input dictionary and closes the
// bar, a tap outside it keeps the unsent text as a draft and closes it. While open,
// the manager keeps itself alive.

#include <memory>
#include <string>

#include "feed/InputCommentManager.h"
#include "layout/ZAUICommentInputView.h"

class DynamicInputCommentManager : public base::Object,
                                   public InputCommentManaging,
                                   public ZAUICommentInputDelegate {
 public:
  static constexpr int kGroupTopicAppId = 88;

  DynamicInputCommentManager();
  ~DynamicInputCommentManager() override;

  // InputCommentManaging.
  void setDelegate(InputCommentManagerDelegate* delegate) override { delegate_ = delegate; }
  void resetActionType(int actionType, const base::DictionaryRef& actionParam) override;
  void startInput() override;
  void exitInput(bool complete) override;
  std::shared_ptr<ui::View> commentInputView() const override { return bar_; }

  const std::shared_ptr<ZAUICommentInputView>& bar() const { return bar_; }
  int actionType() const { return actionType_; }
  const base::DictionaryRef& actionParam() const { return actionParam_; }
  bool bShowInput() const { return bShowInput_; }
  // The draft file of the current action and item.
  std::string draftName() const;

  // The "@" button: closes the bar and opens the friend picker, when there is one.
  void toAtFriend();
  // The picker's choice: one mention token per friend ("fuid", "fname"), in order;
  // then the bar is open for typing again.
  void insertMentions(const base::ArrayRef& friends);

  // ZAUICommentInputDelegate.
  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void commentInputViewWillChangeFrame(ZAUICommentInputView& bar, const gfx::Rect& frame) override;
  void commentInputViewClickOut(ZAUICommentInputView& bar) override;

 private:
  void adoptBar();
  void queue(const char* category, const base::DictionaryRef& args);

  std::shared_ptr<ZAUICommentInputView> bar_;
  std::shared_ptr<ui::Button> atButton_;
  base::DictionaryRef actionParam_ = base::Dictionary::make();
  int actionType_ = 0;
  bool bShowInput_ = false;
  bool adopted_ = false;
  InputCommentManagerDelegate* delegate_ = nullptr;
  std::shared_ptr<DynamicInputCommentManager> hold_;
};
