#pragma once

// The comment and forward input over feed-style lists, as the lists see it. The
// manager itself belongs to the item-detail feature, which registers it by name as
// "DynamicInputCommentManager"; a list screen creates it by that name and hands it
// the input dictionary of the item (keys below). Without it nothing opens.

#include <memory>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

namespace ui {
class View;
}

namespace input_comment {
// Keys of the input dictionary.
inline constexpr const char* kAppId = "kInputComment_Int_AppId";
inline constexpr const char* kObjectId = "kInputComment_Int64_ObjectId";
inline constexpr const char* kObjectUid = "kInputComment_Int64_ObjectUid";
inline constexpr const char* kPlaceholder = "kInputComment_Str_Placeholder";
inline constexpr const char* kObjectUName = "kInputComment_Str_ObjectUName";
inline constexpr const char* kObjectName = "kInputComment_Str_ObjectName";
inline constexpr const char* kSourceName = "kInputComment_Str_SourceName";
inline constexpr const char* kSourceUName = "kInputComment_Str_SourceUNmae";
inline constexpr const char* kSourceWords = "kInputComment_Str_SourceWords";
inline constexpr const char* kGid = "gid";
inline constexpr const char* kRemoveAtButton = "removeAtButton";
// Action types.
inline constexpr int kComment = 1;
inline constexpr int kForward = 2;
inline constexpr int kRecordForward = 3;
}  // namespace input_comment

// What the owner of the input hears; every operation is optional.
class InputCommentManagerDelegate {
 public:
  virtual ~InputCommentManagerDelegate() = default;
  // The input bar is about to move to `frame` (window coordinates).
  virtual void commentInputViewWillChangeFrame(ui::View& /*inputView*/, const gfx::Rect& /*frame*/) {}
  // Typing is about to begin (the detail pages' bar only).
  virtual void commentInputViewWillBegin(ui::View& /*inputView*/) {}
  virtual void commentInputViewComplete(ui::View& /*inputView*/) {}
  virtual void commentInputViewCancel(ui::View& /*inputView*/) {}
};

class InputCommentManaging {
 public:
  static constexpr const char* kClassName = "DynamicInputCommentManager";

  virtual ~InputCommentManaging() = default;
  // Not owned; the owner clears it before it goes.
  virtual void setDelegate(InputCommentManagerDelegate* delegate) = 0;
  virtual void resetActionType(int actionType, const base::DictionaryRef& actionParam) = 0;
  virtual void startInput() = 0;
  // Closes the input: committed (complete) or not (the unfinished text is kept).
  virtual void exitInput(bool complete) = 0;
  virtual std::shared_ptr<ui::View> commentInputView() const = 0;
};
