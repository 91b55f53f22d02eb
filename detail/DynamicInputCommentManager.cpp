/*
 * Runs one input bar through a cycle: resetActionType picks the action and item and fills the bar
 * from that item's draft, startInput opens it, and exitInput closes it after a commit or a tap
 * outside. A commit turns the text and the item's dictionary into an upload task whose category
 * and keys depend on the action. The draft name is worked out from the current action and
 * dictionary, so the manager has to be reset for an item before its input starts.
 */
#include "detail/DynamicInputCommentManager.h"

#include "core/ZAConfigs.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "detail/CommentUploadKeys.h"
#include "detail/DynamicInputDraft.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Strings.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"

TAVELO_REGISTER_CLASS(DynamicInputCommentManager);

using namespace input_comment;
namespace up = comment_upload;

// Empty text may commit because a forward without words is still sent;
// commentInputViewCommitString holds back the empty comments. The bar's delegate is not set here,
// since sharedFrom needs a shared pointer that already owns the manager.
DynamicInputCommentManager::DynamicInputCommentManager() : bar_(ZAUICommentInputView::inputView(1)) {
  bar_->setState(ZAUICommentInputView::kClosed);
  bar_->setReturnIsCommit(true);
  bar_->setEnableClickOut(true);
  bar_->setEmptyIsCommit(true);
  bar_->setEmotionCustomButtonTitle("完成");
  atButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  atButton_->setImage(ui::BundleImages::named("globle_@_btn@2x.png"));
  atButton_->setImage(ui::BundleImages::named("globle_@_btn_pressed@2x.png"), ui::kStateHighlighted);
  atButton_->setContentMode(ui::ContentMode::ScaleAspectFit);
  bar_->addCommonButton(atButton_);
  bar_->addFaceButton();
}

// Other holders may keep the bar and the button longer than the manager, so the button must not go
// on pointing at it.
DynamicInputCommentManager::~DynamicInputCommentManager() {
  if (atButton_) atButton_->removeTarget(this);
  if (bar_) bar_->removeFromSuperview();
}

// The bar reports to the manager once the manager is shared.
void DynamicInputCommentManager::adoptBar() {
  // resetActionType and startInput both come through here; without the flag each pass would add
  // the button's target again.
  if (adopted_) return;
  adopted_ = true;
  bar_->setDelegate(base::sharedFrom<ZAUICommentInputDelegate>(this));
  atButton_->addTarget(this, base::weakly(this, &DynamicInputCommentManager::toAtFriend), ui::kTouchUpInside);
}

std::string DynamicInputCommentManager::draftName() const {
  return DynamicInputDraft::managerName(
      actionType_, ZEJson::jsonWithObject(base::Value(actionParam_)).getLongLongForKey(kObjectId));
}

void DynamicInputCommentManager::resetActionType(int actionType, const base::DictionaryRef& actionParam) {
  adoptBar();
  actionType_ = actionType;
  // A null dictionary becomes an empty one, since later code calls contains on it unchecked.
  // Action and dictionary must both be in place before draftName is asked for below.
  actionParam_ = actionParam ? actionParam : base::Dictionary::make();
  bar_->setPlaceHoldString(
      std::string(ZEJson::jsonWithObject(base::Value(actionParam_)).getStringForKey(kPlaceholder)));
  // Without a usable draft, empty content is set, which clears what the bar held for the previous
  // item.
  auto draft = DynamicInputDraft::load(draftName()).value_or(DynamicInputDraft::Content{});
  bar_->setText(draft.text, draft.tokens);
  if (actionParam_->contains(kRemoveAtButton)) {
    bar_->removeAllCommonButton();
    bar_->addFaceButton();
  }
}

void DynamicInputCommentManager::startInput() {
  adoptBar();
  if (bShowInput_) return;
  // The manager owns itself from here until exitInput, so an owner letting go while the bar is
  // open does not destroy it.
  hold_ = base::sharedFrom<DynamicInputCommentManager>(this);
  bar_->setStateAnimated(ZAUICommentInputView::kTyping, true);
  if (auto* parent = bar_->superview()) {
    parent->bringSubviewToFront(bar_.get());
    // Bringing a view to the front reorders the parent's children, so the loop walks a copy. These
    // views are raised after the bar and end up above it.
    for (const auto& sibling : std::vector<ui::ViewRef>(parent->subviews()))
      if (sibling.get() == &bar_->inputViewOfEmotion() ||
          sibling->tag() == ZAUICommentInputView::kCatchViewTag)
        parent->bringSubviewToFront(sibling.get());
  }
  bShowInput_ = true;
}

void DynamicInputCommentManager::exitInput(bool complete) {
  if (!bShowInput_) return;
  // Cleared before the delegate is called, so an exitInput from inside its callback returns at
  // once.
  bShowInput_ = false;
  if (complete) {
    if (delegate_) delegate_->commentInputViewComplete(*bar_);
  } else {
    DynamicInputDraft::save(draftName(), {bar_->originalText(), bar_->tokens()});
    if (delegate_) delegate_->commentInputViewCancel(*bar_);
  }
  bar_->setStateAnimated(ZAUICommentInputView::kClosed, true);
  auto keep = std::move(hold_);  // may be the last reference: released on return
}

void DynamicInputCommentManager::toAtFriend() {
  bar_->openFriendPicker(ZEFrameShell::shared().containerControllr());
}

void DynamicInputCommentManager::insertMentions(const base::ArrayRef& friends) {
  bar_->insertMentions(friends);
}

void DynamicInputCommentManager::queue(const char* category, const base::DictionaryRef& args) {
  auto task = ZETask::createWithSender(nullptr, category, 0, 0);
  task->setArgDict(args);
  task->addToUploadQueue();
}

void DynamicInputCommentManager::commentInputViewCommitString(ZAUICommentInputView&,
                                                              const std::string& text) {
  ZEJson p = ZEJson::jsonWithObject(base::Value(actionParam_));
  auto str = [&](const char* key) { return std::string(p.getStringForKey(key)); };
  auto id = [&](const char* key) { return std::to_string(p.getLongLongForKey(key)); };
  std::string content = base::trimmed(text);
  // The app id is tested before the action, so a group topic takes this branch whatever the action
  // type. Trimming only decides whether there are words; the text goes out as typed.
  if (p.getIntForKey(kAppId) == kGroupTopicAppId) {
    // A group comment needs words: an empty one is not sent.
    if (!content.empty())
      queue("ZATeamPostComment",
            base::Dictionary::make({{"objtype", "1"},
                                    {"objid", id(kObjectId)},
                                    {"topicid", id(kObjectId)},
                                    {"title", str(kPlaceholder)},
                                    {"fuid", ZAConfigs::sharedInstance().uid().value_or("")},
                                    {"gid", str(kGid)},
                                    {"content", text}}));
  } else if (actionType_ == kComment) {
    if (!content.empty())
      queue(up::kCommentCategory, base::Dictionary::make({{up::kThreadId, id(kObjectId)},
                                                          {up::kOuid, id(kObjectUid)},
                                                          {up::kAppId, id(kAppId)},
                                                          {up::kContent, content},
                                                          {up::kObjectName, str(kObjectName)},
                                                          {up::kOwnerName, str(kObjectUName)},
                                                          {up::kDraftName, draftName()}}));
  } else if (actionType_ == kRecordForward) {
    // The source words follow the user's own with nothing put between them: "nice" and "//Tom: hi"
    // become "nice//Tom: hi". Empty words are sent too.
    std::string words = content;
    if (actionParam_->contains(kSourceWords)) words += str(kSourceWords);
    queue(up::kRecordForwardCategory,
          base::Dictionary::make({{up::kRecordId, id(kObjectId)},
                                  {up::kRecordContent, words},
                                  {up::kRecordSourceUserName, str(kSourceUName)}}));
  } else if (actionType_ == kForward) {
    // A forward without words gets a stock text: source name "相册" gives "转发相册".
    queue(
        up::kForwardCategory,
        base::Dictionary::make({{up::kForwardObjectId, id(kObjectId)},
                                {up::kForwardOuid, id(kObjectUid)},
                                {up::kForwardAppId, id(kAppId)},
                                {up::kForwardContent, content.empty() ? "转发" + str(kSourceName) : content},
                                {up::kForwardSourceName, str(kSourceName)},
                                {up::kForwardSourceUserName, str(kSourceUName)}}));
  }
  // The draft goes before exitInput, because the delegate called there may reset the manager to
  // another item, and draftName would then name that item's draft. This also runs when an empty
  // comment queued nothing.
  DynamicInputDraft::remove(draftName());
  exitInput(true);
}

void DynamicInputCommentManager::commentInputViewWillChangeFrame(ZAUICommentInputView& bar,
                                                                 const gfx::Rect& frame) {
  if (delegate_) delegate_->commentInputViewWillChangeFrame(bar, frame);
}

void DynamicInputCommentManager::commentInputViewClickOut(ZAUICommentInputView&) { exitInput(false); }
