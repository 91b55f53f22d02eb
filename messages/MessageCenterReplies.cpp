#include "messages/MessageCenterReplies.h"

#include "account/ZAInputCacheManager.h"
#include "core/ZALogService.h"
#include "core/ZEBaseData.h"
#include "core/ZETask.h"
#include "detail/ZAUploadCommentPost.h"
#include "frame/ZEFrameShell.h"
#include "messages/MessageCenterActions.h"
#include "messages/MessageCenterItemList.h"
#include "messages/MessageKinds.h"
#include "messages/ZAMessageCenterThreadSource.h"
#include "messages/ZAMessageCenterViewController.h"
#include "platform/base/Check.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Button.h"

namespace up = comment_upload;
namespace mk = message_kinds;

MessageCenterReplies::~MessageCenterReplies() {
  // The bar lives in the window, which would keep it.
  drop();
}

template <class As>
std::shared_ptr<As> MessageCenterReplies::asDelegate() {
  return std::shared_ptr<As>(screen_.shared_from_this(), static_cast<As*>(this));
}

std::optional<std::string> MessageCenterReplies::currentReplyId() const {
  const char* key = nullptr;
  switch (mk::kindOf(replyJson_)) {
    case mk::kPrivateMessage:
      key = "mid";
      break;
    case mk::kLeaveWord:
    case mk::kComment:
    case mk::kCommentReply:
      key = "thread_cid";
      break;
    case mk::kRecord:
    case mk::kPhoto:
      key = "rid";
      break;
    default:
      return std::nullopt;
  }
  return std::string(replyJson_.getStringForKey(key));
}

void MessageCenterReplies::buildInputView() {
  if (!commentActionView_) {
    commentActionView_ = ZAUICommentInputView::inputView(1);
    auto at = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    at->setImage(ui::BundleImages::named("globle_@_btn@2x.png"));
    at->setImage(ui::BundleImages::named("globle_@_btn_pressed@2x.png"), ui::kStateHighlighted);
    at->setContentMode(ui::ContentMode::ScaleAspectFit);
    at->addTarget(this,
                  base::weakly(&screen_, [](ZAMessageCenterViewController& s) { s.replies().toAtFriend(); }),
                  ui::kTouchUpInside);
    commentActionView_->addCommonButton(at);
    commentActionView_->addFaceButton();
    commentActionDelegation_ = base::delegation(commentActionView_, asDelegate<ZAUICommentInputDelegate>());
  }
  commentActionView_->prepareForComment(asDelegate<ZAUICommentInputDelegate>());
}

void MessageCenterReplies::close() {
  if (commentActionView_) commentActionView_->setStateAnimated(ZAUICommentInputView::kClosed, true);
}

void MessageCenterReplies::drop() {
  if (!commentActionView_) return;
  commentActionDelegation_.reset();
  commentActionView_->removeFromSuperview();
  commentActionView_.reset();
}

void MessageCenterReplies::startReply(const ZEJson& item) {
  replyJson_ = ZEJson::jsonWithObject(item.json().deepCopy(true));
  buildInputView();
  commentActionView_->setStateAnimated(ZAUICommentInputView::kTyping, true);
  const auto id = currentReplyId();
  if (id) {
    auto draft = ZAInputCacheManager::sharedInstance().cacheItemWithType(kSavedReplyType, *id);
    commentActionView_->setText(draft.text, EditorTokens::fromValue(draft.tokens, draft.text));
  } else {
    commentActionView_->setText("");
  }
  const int state = screen_.currentState();
  const int row = MessageCenterItemList::rowOf(item, state);
  if (auto* table = screen_.tableFor(state); table && row >= 0)
    table->scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, true);
}

void MessageCenterReplies::uploadContentForDataCategory(const char* category, const std::string& content,
                                                        base::DictionaryRef args) {
  auto task = ZETask::createWithSender(nullptr, category, 0, 0);
  args->set(up::kContent, content);
  task->setArgDict(std::move(args));
  task->addToUploadQueue();
}

void MessageCenterReplies::commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) {
  TAVELO_CHECK_MAIN_THREAD();
  // The bar hands over the text as sent: mentions and faces without their markers.
  const ZEJson& r = replyJson_;
  auto str = [&r](const char* key) { return std::string(r.getStringForKey(key)); };
  const auto tempId = static_cast<long long>(ZAMessageCenterThreadSource::nextTempId());
  const int kind = mk::kindOf(r);
  switch (kind) {
    case mk::kPrivateMessage:
      uploadContentForDataCategory("ZAUploadMsgReply", text,
                                   base::Dictionary::make({{"mid", str("mid")}, {"tempId", tempId}}));
      break;
    case mk::kLeaveWord:
      uploadContentForDataCategory(
          "ZAUploadLeaveReply", text,
          base::Dictionary::make({{"thread_id", str("thread_cid")}, {"tempId", tempId}}));
      break;
    case mk::kComment:
    case mk::kCommentReply:
      uploadContentForDataCategory(
          up::kReplyCategory, text,
          base::Dictionary::make(
              {{up::kThreadId, str("thread_cid")},
               {up::kFuid,
                kind == mk::kCommentReply ? std::to_string(ZEBaseData::signedInUid()) : str("fuid")},
               {up::kType, str("appid")},
               {up::kId, str("id")},
               {up::kTempId, tempId},
               {up::kReplyName, str("fname")}}));
      ZALogService::sharedInstance().recordMsgCenter(std::string("inputframe"));
      break;
    case mk::kRecord:
    case mk::kPhoto:
      uploadContentForDataCategory(up::kCommentCategory, text,
                                   base::Dictionary::make({{up::kThreadId, str("rid")},
                                                           {up::kOuid, str("fuid")},
                                                           {up::kAppId, std::to_string(mk::kRecordApp)},
                                                           {up::kTempId, tempId},
                                                           {up::kOwnerName, str("fname")},
                                                           {up::kObjectName, "记录"}}));
      break;
    default:
      break;
  }
  bar.setStateAnimated(ZAUICommentInputView::kClosed, true);
}

void MessageCenterReplies::commentInputViewClickOut(ZAUICommentInputView& bar) {
  TAVELO_CHECK_MAIN_THREAD();
  bar.setState(ZAUICommentInputView::kClosed);
  const auto id = currentReplyId();
  if (!id) return;
  EditorTokens tokens;
  tokens.setText(bar.originalText(), bar.tokens());
  ZAInputCacheManager::sharedInstance().addOneCacheItemWithType(kSavedReplyType, bar.originalText(), *id,
                                                                tokens.toValue());
}

void MessageCenterReplies::toAtFriend() {
  if (!commentActionView_) return;
  friendSelectedTag_ = kPickMention;
  // The bar takes the chosen friends as mentions and goes back to typing.
  commentActionView_->openFriendPicker(ZEFrameShell::shared().containerControllr());
}

void MessageCenterReplies::createNewChatButtonPressed() {
  friendSelectedTag_ = kPickNewChat;
  (void)ZAFriendSelectPresenting::open(ZEFrameShell::shared().containerControllr(),
                                       asDelegate<ZAFriendSelectDelegate>(), {}, 1);
}

void MessageCenterReplies::zaFriendSelectDidSelected(ui::ViewController&, const base::ArrayRef& result) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!result || result->count() == 0) return;
  if (friendSelectedTag_ == kPickNewChat) {
    screen_.push("ZAChatDetailViewController",
                 MessageCenterActions::chatWith(ZEJson::jsonWithObject(result->at(0))));
    return;
  }
  buildInputView();
  commentActionView_->insertMentions(result);
}

void MessageCenterReplies::zaFriendSelectCancelSelecte(ui::ViewController&) {
  if (friendSelectedTag_ == kPickNewChat) return;
  buildInputView();
  commentActionView_->setState(ZAUICommentInputView::kTyping);
}
