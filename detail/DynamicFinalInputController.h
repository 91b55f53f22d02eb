#pragma once

// The bottom bar of the detail pages: the shared input bar docked at the page's
// foot, with the forward and like buttons while the user is not typing and the "@"
// and face buttons while typing. A commit queues the comment, reply, forward or
// record forward of the item; every exit goes back to commenting, with the comment
// draft loaded. A like goes straight to the engine; the like button stays off
// unless the server refuses the like, which gives it back.

#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "detail/DynamicFinalInputControlling.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/ScopedObservation.h"

class DynamicFinalInputController : public base::Object,
                                    public DynamicFinalInputControlling,
                                    public ZAUICommentInputDelegate,
                                    public ZEDataObserver {
 public:
  static constexpr int kButtonSize = 49;

  DynamicFinalInputController() = default;
  ~DynamicFinalInputController() override;

  // DynamicFinalInputControlling.
  void initWithStyle(int style) override;
  void setDelegate(InputCommentManagerDelegate* delegate) override { delegate_ = delegate; }
  void setActionType(int actionType, const base::DictionaryRef& param) override;
  int actionType() const override { return actionType_; }
  void setReplyActionWithMainThreadInfo(const base::Value& info) override;
  void startInput() override;
  void setInputState(int state) override;
  std::shared_ptr<ui::View> commentInputView() const override { return bar_; }

  // Switches the action: placeholder and that action's draft.
  void switchActionType(int actionType);
  void exitInput(bool complete);
  std::string placeHolderString() const;
  // The draft of the current action: replies carry the thread's id, the rest 0.
  std::string draftName() const;

  void likeButtonClicked();
  void forwardButtonClicked();
  void atButtonClicked();
  // The friend picker's choice: a mention token per friend, then typing again.
  void insertMentions(const base::ArrayRef& friends);

  const std::shared_ptr<ZAUICommentInputView>& bar() const { return bar_; }
  const base::DictionaryRef& actionParam() const { return actionParam_; }
  bool bShowInput() const { return bShowInput_; }
  int style() const { return style_; }
  ui::Button& likeButton() const { return *likeButton_; }
  ui::Button& forwardButton() const { return *forwardButton_; }
  ui::Button& atButton() const { return *atButton_; }

  // ZAUICommentInputDelegate.
  void commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) override;
  void commentInputViewBeginEdit(ZAUICommentInputView& bar, ui::TextView& textView) override;
  void commentInputViewWillChangeFrame(ZAUICommentInputView& bar, const gfx::Rect& frame) override;
  void commentInputViewClickOut(ZAUICommentInputView& bar) override;

  // ZEDataObserver: the answer to the bar's own like.
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 private:
  void resetInputButtonsForEditing(bool editing);
  std::shared_ptr<ui::Button> makeButton(const char* background, const char* image, const char* pressed,
                                         void (DynamicFinalInputController::*action)());

  int style_ = kStyleForwardAndLike;
  std::shared_ptr<ZAUICommentInputView> bar_;
  base::ScopedObservation barDelegation_;
  base::DictionaryRef actionParam_ = base::Dictionary::create();
  int actionType_ = 1;
  bool bShowInput_ = false;
  std::shared_ptr<ui::Button> likeButton_, atButton_, forwardButton_;
  std::shared_ptr<ZETask> likeTask_;
  InputCommentManagerDelegate* delegate_ = nullptr;
};
