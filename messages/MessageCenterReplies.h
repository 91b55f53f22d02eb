#pragma once

// The message centre's reply bar: a reply or comment typed under the list to the
// item of a row, sent through the upload queue by the item's kind. Unsent text,
// mentions included, is kept per item and comes back when the same item is replied
// to again. The bar's @ button and the chats tab's new-chat button open the friend
// picker: chosen friends become mentions, or the chosen friend's chat opens. The bar
// lives from the first reply until the centre disappears.

#include <memory>
#include <optional>
#include <string>

#include "core/ZEJson.h"
#include "layout/ZAFriendSelectPresenting.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/ScopedObservation.h"

class ZAMessageCenterViewController;

class MessageCenterReplies : public ZAUICommentInputDelegate, public ZAFriendSelectDelegate {
 public:
  // What the friend picker was opened for.
  static constexpr int kPickNewChat = 3000;
  static constexpr int kPickMention = 3001;
  // The input cache's type of unsent replies.
  static constexpr int kSavedReplyType = 0;

  explicit MessageCenterReplies(ZAMessageCenterViewController& screen) : screen_(screen) {}
  ~MessageCenterReplies() override;

  void startReply(const ZEJson& item);
  void buildInputView();
  // Closes the bar (a tab change); it stays for the next reply.
  void close();
  // Takes the bar out of the window (the centre disappears).
  void drop();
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

 private:
  // This object as the bar's and the picker's delegate, alive as long as the centre.
  template <class As>
  std::shared_ptr<As> asDelegate();

  ZAMessageCenterViewController& screen_;
  ZEJson replyJson_;
  std::shared_ptr<ZAUICommentInputView> commentActionView_;
  base::ScopedObservation commentActionDelegation_;
  int friendSelectedTag_ = 0;
};
