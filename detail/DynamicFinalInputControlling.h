#pragma once

// The bottom bar of the detail pages as the pages see it: the comment input bar
// that stays docked at the bottom, with the forward and like buttons while the user
// is not typing. The controller registers by name as "DynamicFinalInputController";
// a page creates it by that name, so a page without it still shows and lists.
//
// The page hands it the item's input dictionary (the keys of input_comment) with
// setActionType(1, ...), listens through InputCommentManagerDelegate, and puts its
// bar into the page's view.

#include <memory>

#include "feed/InputCommentManager.h"
#include "platform/base/Value.h"

namespace ui {
class View;
}

namespace input_comment {
inline constexpr const char* kSourceId = "kInputComment_Int64_SourceId";
inline constexpr const char* kSourceOUid = "kInputComment_Int64_SourceOUid";
inline constexpr const char* kNTypeName = "kInputComment_Int32_NTypeName";
inline constexpr const char* kZan = "kInputComment_Int32_Zan";
inline constexpr const char* kPrivacy = "privacy";
inline constexpr int kReply = 4;
}  // namespace input_comment

class DynamicFinalInputControlling {
 public:
  static constexpr const char* kClassName = "DynamicFinalInputController";
  // Styles: forward and like buttons, or (check-ins) the like button only.
  static constexpr int kStyleForwardAndLike = 1;
  static constexpr int kStyleLikeOnly = 2;
  // Bar states the pages set: closed, and resting at the bottom.
  static constexpr int kStateClosed = 0;
  static constexpr int kStateResting = 3;

  virtual ~DynamicFinalInputControlling() = default;

  // Called once, right after creation by name.
  virtual void initWithStyle(int style) = 0;
  // Not owned; the page clears it before it lets the controller go.
  virtual void setDelegate(InputCommentManagerDelegate* delegate) = 0;
  // Replaces the input dictionary with a copy of `param` and switches to the action.
  virtual void setActionType(int actionType, const base::DictionaryRef& param) = 0;
  virtual int actionType() const = 0;
  // A reply to the main comment of the reply information of a comment row.
  virtual void setReplyActionWithMainThreadInfo(const base::Value& info) = 0;
  virtual void startInput() = 0;
  virtual void setInputState(int state) = 0;
  // The bar; the page adds it to its view.
  virtual std::shared_ptr<ui::View> commentInputView() const = 0;
};
