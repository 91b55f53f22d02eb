/*
 * Drives the input bar through one cycle: an action is chosen, its placeholder and draft are
 * loaded, the user types, and a commit or a click outside ends the input. The item's fields live
 * in actionParam_, which placeholders, draft names and upload arguments are all read from, so it
 * must be filled before the action is switched. Commits become upload queue tasks whose outcome is
 * not followed here, while a like is watched until its answer arrives. initWithStyle() has to run
 * before anything that touches the bar or the buttons.
 */
#include "detail/DynamicFinalInputController.h"

#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "detail/CommentUploadKeys.h"
#include "detail/DynamicInputDraft.h"
#include "detail/ZAObjectCommentListData.h"
#include "detail/ZAPraiseData.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Strings.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ProgressHUD.h"

TAVELO_REGISTER_CLASS(DynamicFinalInputController);

using namespace input_comment;
namespace up = comment_upload;

namespace {

// The arguments are set before the task enters the queue, so the queue never receives it half
// filled. The task has no sender.
void queue(const char* category, std::int64_t dataId, const base::DictionaryRef& args) {
  auto task = ZETask::createWithSender(nullptr, category, 0, dataId);
  task->setArgDict(args);
  task->addToUploadQueue();
}

}  // namespace

DynamicFinalInputController::~DynamicFinalInputController() {
  // The buttons and the bar are still null if initWithStyle() never ran. Otherwise the bar is
  // shared and may outlive the controller, so its buttons must stop pointing here and it must
  // leave the page.
  for (const auto& button : {likeButton_, atButton_, forwardButton_})
    if (button) button->removeTarget(this);
  if (bar_) bar_->removeFromSuperview();
}

std::shared_ptr<ui::Button> DynamicFinalInputController::makeButton(
    const char* background, const char* image, const char* pressed,
    void (DynamicFinalInputController::*action)()) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setFrame({0, 0, kButtonSize, kButtonSize});
  // A null background leaves the button with its image alone, as the "@" button has it. Otherwise
  // both states get the same background, and only the image shows the press.
  if (background) {
    button->setBackgroundImage(ui::BundleImages::named(background));
    button->setBackgroundImage(ui::BundleImages::named(background), ui::kStateHighlighted);
  }
  button->setImage(ui::BundleImages::named(image));
  button->setImage(ui::BundleImages::named(pressed), ui::kStateHighlighted);
  button->addTarget(this, base::weakly(this, action), ui::kTouchUpInside);
  return button;
}

void DynamicFinalInputController::initWithStyle(int style) {
  // A second call changes nothing, so the first style stays. The controller must already be held
  // by a shared_ptr, because it hands itself to the bar as a shared delegate.
  if (bar_) return;
  style_ = style;
  bar_ = ZAUICommentInputView::inputView(1);
  barDelegation_ = base::delegation(bar_, base::sharedFrom<ZAUICommentInputDelegate>(this));
  bar_->setState(ZAUICommentInputView::kDocked);
  bar_->setReturnIsCommit(true);
  bar_->setEnableClickOut(true);
  // Empty text commits too, because a forward may be sent without words;
  // commentInputViewCommitString() decides what blank text means for each action.
  bar_->setEmptyIsCommit(true);
  bar_->setEmotionCustomButtonTitle("完成");
  likeButton_ =
      makeButton("dynamicfinal_btn_bg2@2x.png", "dynamicfinal_praise_btn@2x.png",
                 "dynamicfinal_praise_btn_pressed@2x.png", &DynamicFinalInputController::likeButtonClicked);
  // A disabled like button keeps the pressed picture, so an item that has been liked goes on
  // looking liked.
  likeButton_->setImage(ui::BundleImages::named("dynamicfinal_praise_btn_pressed@2x.png"),
                        ui::kStateDisabled);
  atButton_ = makeButton(nullptr, "globle_@_btn@2x.png", "globle_@_btn_pressed@2x.png",
                         &DynamicFinalInputController::atButtonClicked);
  forwardButton_ = makeButton("dynamicfinal_btn_bg2@2x.png", "dynamicfinal_forward_btn@2x.png",
                              "dynamicfinal_forward_btn_pressed@2x.png",
                              &DynamicFinalInputController::forwardButtonClicked);
  resetInputButtonsForEditing(false);
}

void DynamicFinalInputController::resetInputButtonsForEditing(bool editing) {
  // The bar is emptied first, so repeated calls in the same mode do not add the buttons twice.
  bar_->removeAllCommonButton();
  if (editing) {
    bar_->addCommonButton(atButton_);
    bar_->addFaceButton();
  } else {
    if (style_ != kStyleLikeOnly) bar_->addCommonButton(forwardButton_);
    bar_->addCommonButton(likeButton_);
  }
}

void DynamicFinalInputController::setActionType(int actionType, const base::DictionaryRef& param) {
  // The entries are copied into the controller's own dictionary, because likes and replies later
  // write to it. Clearing first drops the fields of the previous item, and a null param leaves it
  // empty.
  actionParam_->clear();
  if (param)
    for (const auto& [key, value] : *param) actionParam_->set(std::string_view(key), value);
  likeButton_->setEnabled(ZEJson::jsonWithObject(base::Value(actionParam_)).getIntForKey(kZan) == 0);
  switchActionType(actionType);
}

void DynamicFinalInputController::switchActionType(int actionType) {
  // The type is set first, as both the placeholder and the draft name are worked out from it. An
  // action without a draft loads empty content, which clears the text left by the previous action.
  actionType_ = actionType;
  bar_->setPlaceHoldString(placeHolderString());
  auto draft = DynamicInputDraft::load(draftName()).value_or(DynamicInputDraft::Content{});
  bar_->setText(draft.text, draft.tokens);
}

// Comments name the object and its owner, while forwards name the source and its owner. An unknown
// action gets no placeholder.
std::string DynamicFinalInputController::placeHolderString() const {
  ZEJson p = ZEJson::jsonWithObject(base::Value(actionParam_));
  auto str = [&](const char* key) { return std::string(p.getStringForKey(key)); };
  switch (actionType_) {
    case kComment:
      return "评论" + str(kObjectUName) + "的" + str(kObjectName);
    case kForward:
    case kRecordForward:
      return "转发" + str(kSourceUName) + "的" + str(kSourceName);
    case kReply:
      return "回复" + str("kInputComment_Str_MainThread_UName") + "的评论";
    default:
      return "";
  }
}

std::string DynamicFinalInputController::draftName() const {
  ZEJson p = ZEJson::jsonWithObject(base::Value(actionParam_));
  // For object 7, a reply in thread 12 is named from (kReply, 7, 12) and a comment from (kComment,
  // 7, 0), so each thread keeps a reply draft of its own.
  std::int64_t thread = actionType_ == kReply ? p.getLongLongForKey("kInputComment_Int64_MainThreadId") : 0;
  return DynamicInputDraft::barName(actionType_, p.getLongLongForKey(kObjectId), thread);
}

void DynamicFinalInputController::setReplyActionWithMainThreadInfo(const base::Value& info) {
  ZEJson reply = ZEJson::jsonWithObject(info);
  // Both thread fields must be in place before the switch, which reads them for the placeholder
  // and the draft name. They stay until setActionType() clears the dictionary, but only the reply
  // action reads them.
  actionParam_->set("kInputComment_Int64_MainThreadId",
                    reply.getObjectForKey(ZAObjectCommentListData::kThreadId));
  actionParam_->set("kInputComment_Str_MainThread_UName",
                    reply.getObjectForKey(ZAObjectCommentListData::kThreadUsername));
  switchActionType(kReply);
}

void DynamicFinalInputController::startInput() {
  // When the input is already showing, the bar is left alone. The same flag and buttons are set by
  // commentInputViewBeginEdit(), so it does no harm if both run for one input.
  if (bShowInput_) return;
  bar_->setStateAnimated(ZAUICommentInputView::kTyping, true);
  bShowInput_ = true;
  resetInputButtonsForEditing(true);
}

void DynamicFinalInputController::setInputState(int state) { bar_->setStateAnimated(state, true); }

void DynamicFinalInputController::exitInput(bool complete) {
  if (!bShowInput_) return;
  // The flag falls before the delegate and the bar are called, so an exit that one of them
  // triggers in turn returns at once.
  bShowInput_ = false;
  resetInputButtonsForEditing(false);
  if (complete) {
    if (delegate_) delegate_->commentInputViewComplete(*bar_);
    // A draft saved earlier must go before the switch below, or the text just committed as a
    // comment would be loaded back into the bar.
    DynamicInputDraft::remove(draftName());
  } else {
    if (delegate_) delegate_->commentInputViewCancel(*bar_);
    // The draft is saved while the action and the bar's text are still the old ones. A half-typed
    // reply is thus kept under the reply's name, and only then does the switch replace it with the
    // comment draft.
    DynamicInputDraft::save(draftName(), {bar_->originalText(), bar_->tokens()});
  }
  switchActionType(kComment);
  bar_->setStateAnimated(ZAUICommentInputView::kDocked, true);
}

void DynamicFinalInputController::likeButtonClicked() {
  ZALogService::sharedInstance().recordDynamicFinalActioin(std::string("zan"));
  // Disabling the button at once keeps a second tap from sending another like while the first is
  // on its way.
  likeButton_->setEnabled(false);
  ZEJson p = ZEJson::jsonWithObject(base::Value(actionParam_));
  std::int64_t uid = std::atoll(ZAConfigs::sharedInstance().uid().value_or("0").c_str());
  // The task is kept in likeTask_, since the answer is recognised by comparing pointers. Its data
  // id is the user's own id, or 0 when there is none.
  likeTask_ = ZETask::createWithSender(nullptr, ZAPraiseData::kCategory, 0, uid);
  // Heard only while the like is on its way.
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), ZAPraiseData::kCategory);
  likeTask_->argDict()->set("itemId", std::to_string(p.getLongLongForKey(kObjectId)));
  likeTask_->argDict()->set("touid", std::to_string(p.getLongLongForKey(kObjectUid)));
  likeTask_->argDict()->set("appId", std::to_string(p.getLongLongForKey(kAppId)));
  // The like is recorded before the server answers; requestFailedForTask() takes it back. The
  // observer is already registered when the task is added below, so even a quick answer is heard.
  actionParam_->set(kZan, 1);
  ZEEngine::sharedInstance().addTask(likeTask_);
  ZALumapaneHelper::buildLikeHUD()->flashInKeyWindow(1.0);
}

void DynamicFinalInputController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // The observer hears the whole like category, so likes sent from elsewhere can arrive here and
  // are passed over. On a match the button stays disabled and the item stays marked as liked.
  if (!task || task != likeTask_) return;
  likeTask_.reset();
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                                ZAPraiseData::kCategory);
}

void DynamicFinalInputController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                       const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || task != likeTask_) return;
  // The like did not happen: the user may like again.
  likeTask_.reset();
  // The observer is removed as after a success, since the next like registers it again.
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                                ZAPraiseData::kCategory);
  actionParam_->set(kZan, 0);
  likeButton_->setEnabled(true);
}

void DynamicFinalInputController::forwardButtonClicked() {
  ZEJson p = ZEJson::jsonWithObject(base::Value(actionParam_));
  // Any privacy value but 0 forbids forwarding: the user sees a notice, and the current action and
  // its text stay untouched.
  if (p.getIntForKey(kPrivacy) != 0) {
    ZALumapaneHelper::buildFailedHUB("转发已被禁止")->flashInKeyWindow(2.0);
    return;
  }
  // App id 1018 is forwarded as a record, any other as an item. Switching comes before typing
  // starts, so the bar opens with the forward's placeholder and draft.
  switchActionType(p.getIntForKey(kAppId) == 1018 ? kRecordForward : kForward);
  startInput();
}

void DynamicFinalInputController::atButtonClicked() {
  ZALogService::sharedInstance().recordDynamicFinalActioin(std::string("commentat"));
  bar_->openFriendPicker(ZEFrameShell::shared().containerControllr());
}

void DynamicFinalInputController::insertMentions(const base::ArrayRef& friends) {
  bar_->insertMentions(friends);
}

// Builds the upload task for the current action from actionParam_ and the trimmed text. A comment
// or reply of blanks queues nothing, but still ends the input as complete, which removes its
// draft. Comments and replies are filed under the object's id, both kinds of forward under the
// source's id.
void DynamicFinalInputController::commentInputViewCommitString(ZAUICommentInputView&,
                                                               const std::string& text) {
  ZEJson p = ZEJson::jsonWithObject(base::Value(actionParam_));
  auto str = [&](const char* key) { return std::string(p.getStringForKey(key)); };
  auto id = [&](const char* key) { return std::to_string(p.getLongLongForKey(key)); };
  std::string content = base::trimmed(text);
  std::int64_t object = p.getLongLongForKey(kObjectId);
  std::int64_t source = p.getLongLongForKey(kSourceId);
  auto& log = ZALogService::sharedInstance();
  if (actionType_ == kComment && !content.empty()) {
    log.recordDynamicFinalActioin(std::string("comment"));
    // A comment starts from the object itself, so the object's id serves as thread id. The draft
    // name travels along because exitInput() removes the draft right after queueing, before the
    // server's verdict is known.
    queue(up::kCommentCategory, object,
          base::Dictionary::make({{up::kThreadId, id(kObjectId)},
                                  {up::kOuid, id(kObjectUid)},
                                  {up::kAppId, id(kAppId)},
                                  {up::kContent, content},
                                  {up::kObjectName, str(kObjectName)},
                                  {up::kOwnerName, str(kObjectUName)},
                                  {up::kDraftName, DynamicInputDraft::barName(kComment, object, 0)}}));
  } else if (actionType_ == kReply && !content.empty()) {
    log.recordDynamicFinalActioin(std::string("comment"));
    // A reply needs two ids: the main thread it belongs to and, as kId, the object that thread
    // hangs on.
    queue(up::kReplyCategory, object,
          base::Dictionary::make({{up::kThreadId, id("kInputComment_Int64_MainThreadId")},
                                  {up::kFuid, id(kObjectUid)},
                                  {up::kType, id(kAppId)},
                                  {up::kId, id(kObjectId)},
                                  {up::kContent, content},
                                  {up::kReplyName, str("kInputComment_Str_MainThread_UName")}}));
  } else if (actionType_ == kRecordForward) {
    log.recordDynamicFinalActioin(std::string("recordforward"));
    queue(up::kRecordForwardCategory, source,
          base::Dictionary::make({{up::kRecordId, id(kSourceId)},
                                  {up::kRecordContent, content.empty() ? "转发" + str(kSourceName) : content},
                                  {up::kRecordSourceUserName, str(kSourceUName)}}));
  } else if (actionType_ == kForward) {
    log.recordDynamicFinalActioin(std::string("forward"));
    // For app id 1242 the number stored under kNTypeName is sent in place of the app id.
    std::string appid = p.getIntForKey(kAppId) == 1242 ? id(kNTypeName) : id(kAppId);
    queue(
        up::kForwardCategory, source,
        base::Dictionary::make({{up::kForwardObjectId, id(kSourceId)},
                                {up::kForwardOuid, id(kSourceOUid)},
                                {up::kForwardAppId, appid},
                                {up::kForwardContent, content.empty() ? "转发" + str(kSourceName) : content},
                                {up::kForwardSourceUserName, str(kSourceUName)},
                                {up::kForwardSourceName, str(kSourceName)}}));
  }
  // This comes last and runs for every action, since it switches back to commenting and changes
  // actionType_, which the branches above depend on.
  exitInput(true);
}

void DynamicFinalInputController::commentInputViewBeginEdit(ZAUICommentInputView& bar, ui::TextView&) {
  // Typing can begin in the bar itself, without startInput(). The flag must be set here too, or
  // exitInput() would return early and neither save the draft nor dock the bar.
  bShowInput_ = true;
  resetInputButtonsForEditing(true);
  // The page remembers where it stood, to go back there when the input ends.
  if (delegate_) delegate_->commentInputViewWillBegin(bar);
}

void DynamicFinalInputController::commentInputViewWillChangeFrame(ZAUICommentInputView& bar,
                                                                  const gfx::Rect& frame) {
  if (delegate_) delegate_->commentInputViewWillChangeFrame(bar, frame);
}

// Leaving by a click outside counts as a cancel, so the unfinished text is saved as a draft.
void DynamicFinalInputController::commentInputViewClickOut(ZAUICommentInputView&) { exitInput(false); }
