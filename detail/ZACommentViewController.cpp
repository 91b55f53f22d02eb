/*
 * Shows an object's comments and sends new ones through a bar with two modes. widgetWillShow reads
 * the object's identity from the push data, and the list requests, the placeholder and the upload
 * tasks are all built from those fields. A touched reply button leads through startReply, which
 * stores the comment in replyInfo_ and sets actionType_ to kActionReply; the commit handler then
 * chooses the task by that mode and falls back to kActionComment. The list is rebuilt on each
 * appearance, but the bar stays until widgetDidPop.
 */
#include "detail/ZACommentViewController.h"

#include <cmath>

#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "detail/CommentUploadKeys.h"
#include "detail/ZACommentsModel2UI.h"
#include "detail/ZAObjectCommentListData.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationItem.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Strings.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/TableView.h"

TAVELO_REGISTER_CLASS(ZACommentViewController);

namespace up = comment_upload;

// Repeats the clean-up for a screen destroyed without the disappear and pop calls. The bar must be
// taken out of its superview, which could otherwise go on holding it.
ZACommentViewController::~ZACommentViewController() {
  if (list_) list_->removeDataObserver();
  if (commentInputView_) commentInputView_->removeFromSuperview();
}

ui::ViewRef ZACommentViewController::loadView() {
  auto root = ZEBaseViewController::loadView();
  // The table ends 44 points above the root's foot: a root 460 high gives a table 416 high. The
  // flexible height keeps that gap when the root is resized.
  tableView_ =
      std::make_shared<ui::TableView>(gfx::Rect{0, 0, root->bounds().width(), root->bounds().height() - 44});
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  tableView_->setBackgroundColor(gfx::Color::hex(0xFAFAFA));
  root->addSubview(tableView_);
  return root;
}

// Types other than 2 and 1088 give an empty word, so a comment's placeholder then ends at "的".
std::string ZACommentViewController::objectWord() const {
  if (objectType_ == 2) return "日记";
  if (objectType_ == 1088) return "转贴";
  return "";
}

bool ZACommentViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  savedOffset_ = kNoOffset;
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZAObjectCommentListData::kCategory);
  // The fields must be filled before initInputView and setActionType, since the placeholder is
  // made from fname_ and objectType_.
  ZEJson push = ZEJson::jsonWithObject(data());
  objectId_ = push.getLongLongForKey(ZAObjectCommentListData::kObjectId);
  objectType_ = push.getIntForKey(ZAObjectCommentListData::kType);
  objectOuid_ = push.getLongLongForKey(ZAObjectCommentListData::kFuid);
  fname_ = std::string(push.getStringForKey(ZAObjectCommentListData::kFname));
  initInputView();
  // Needed although the mode may already be kActionComment: the call also rewrites the placeholder
  // with the name just read.
  setActionType(kActionComment);
  return true;
}

// Relies on widgetWillShow having set objectType_ first. With the type still 0, title_ stays empty
// and the navigation item is left alone.
void ZACommentViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  if (objectType_ == 2) title_ = "评论日记";
  if (objectType_ == 1088) title_ = "评论转帖";
  if (!title_.empty()) navigationItem()->setTitle(title_);
}

void ZACommentViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // Makes sure loadView has run, because the list below needs tableView_.
  view();
  list_ = ObjectListModelController::open({.table = tableView_,
                                           .category = ZAObjectCommentListData::kCategory,
                                           .dataId = objectId_,
                                           .listId = "comment_list",
                                           .delegate = this,
                                           .context = context(),
                                           .currentController = this});
  // Tied to this one list; widgetDidDisAppear ends it before letting the list go.
  listDelegation_ = base::delegation(list_, this);
  list_->displayToOffset(savedOffset_);
}

void ZACommentViewController::widgetDidAppear() {
  ZEBaseViewController::widgetDidAppear();
  if (commentInputView_) commentInputView_->setStateAnimated(ZAUICommentInputView::kTyping, true);
}

// Saves the scroll position for the next widgetWillAppear, then takes the list down: delegation
// first, then its observer, then the list itself. The bar and its text are not touched here.
void ZACommentViewController::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  if (tableView_) savedOffset_ = static_cast<std::int64_t>(tableView_->contentOffset().y);
  listDelegation_.reset();
  if (list_) {
    list_->removeDataObserver();
    list_.reset();
  }
}

void ZACommentViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  savedOffset_ = kNoOffset;
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                                ZAObjectCommentListData::kCategory);
  // Dropping the bar makes the next widgetWillShow build a new one, as initInputView returns early
  // while a bar exists. The delegation ends first, so the bar's removal is not reported to this
  // screen.
  if (commentInputView_) {
    commentInputDelegation_.reset();
    commentInputView_->removeFromSuperview();
    commentInputView_.reset();
  }
  fname_.clear();
}

void ZACommentViewController::initInputView() {
  if (commentInputView_) return;
  commentInputView_ = ZAUICommentInputView::inputView(1);
  commentInputDelegation_ =
      base::delegation(commentInputView_, base::sharedFrom<ZAUICommentInputDelegate>(this));
  commentInputView_->setState(ZAUICommentInputView::kDocked);
  commentInputView_->setReturnIsCommit(true);
  commentInputView_->setEnableClickOut(true);
  // Empty commits are let through to commentInputViewCommitString, which sends nothing for them
  // but still docks the bar.
  commentInputView_->setEmptyIsCommit(true);
  commentInputView_->setEmotionCustomButtonTitle("完成");
  auto at = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  at->setImage(ui::BundleImages::named("globle_@_btn@2x.png"));
  at->setImage(ui::BundleImages::named("globle_@_btn_pressed@2x.png"), ui::kStateHighlighted);
  at->setContentMode(ui::ContentMode::ScaleAspectFit);
  // The bar holds the button and the button holds this handler, so capturing a shared pointer
  // would close a cycle and keep the bar alive for good.
  std::weak_ptr<ZAUICommentInputView> bar = commentInputView_;
  at->addTarget(
      this,
      [bar](ui::Control&) {
        if (auto b = bar.lock()) b->openFriendPicker(ZEFrameShell::shared().containerControllr());
      },
      ui::kTouchUpInside);
  commentInputView_->addCommonButton(at);
  commentInputView_->addFaceButton();
}

// With fname_ "A" and type 2, comment mode gives "评论A的日记"; in reply mode the last word is "评论"
// instead.
std::string ZACommentViewController::commentPlaceholderStr() const {
  return "评论" + fname_ + "的" + (actionType_ == kActionReply ? std::string("评论") : objectWord());
}

void ZACommentViewController::setActionType(int actionType) {
  actionType_ = actionType;
  if (commentInputView_) commentInputView_->setPlaceHoldString(commentPlaceholderStr());
}

// The list knows only the object's id, so type, id and owner are written into the arguments before
// its request goes out. Tasks of other categories pass unchanged.
void ZACommentViewController::willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) {
  if (!task || task->dataCategory().text() != ZAObjectCommentListData::kCategory) return;
  task->argDict()->set(ZAObjectCommentListData::kType, objectType_);
  task->argDict()->set(ZAObjectCommentListData::kObjectId, static_cast<long long>(objectId_));
  task->argDict()->set(ZAObjectCommentListData::kFuid, static_cast<long long>(objectOuid_));
}

bool ZACommentViewController::touchUpUniview(Uniview&, const base::Value& elementInfo, const base::Value&) {
  ZEJson touch = ZEJson::jsonWithObject(elementInfo);
  // Only the reply touch is handled here, since it needs the bar and the table; the other touches
  // go to the common handler.
  if (touch.getIntForKey("touch_type") == ZACommentsModel2UI::kTouchReply)
    startReply(touch.getObjectForKey("touch_info"));
  else
    Model2UICommonAction::handleCommonMessages(elementInfo, context(), this);
  return false;
}

// Expects the dictionary made by ZACommentsModel2UI::replyInfo. Its thread id and name are kept
// for the commit, and its index path finds the row to hold in sight.
void ZACommentViewController::startReply(const base::Value& info) {
  replyInfo_ = info;
  ZEJson path = ZEJson::jsonWithObject(info).getJsonForKey("index_path");
  // Clears the row of an earlier reply, so that nothing is scrolled for it if the new row has no
  // cell. The pointer is weak because the table owns its cells.
  inputAnchorView_.reset();
  if (tableView_)
    if (auto cell = tableView_->cellForRow(
            ui::IndexPath::forRow(path.getIntForKey("row"), path.getIntForKey("section"))))
      inputAnchorView_ = cell;
  // Must be read before the bar is raised, as commentInputViewWillChangeFrame then moves the
  // table.
  offsetBeforeKeyboard_ = tableView_ ? tableView_->contentOffset().y : 0;
  // The mode has to change before the bar does: frame changes are ignored outside kActionReply.
  setActionType(kActionReply);
  if (commentInputView_) commentInputView_->setStateAnimated(ZAUICommentInputView::kTyping, true);
}

void ZACommentViewController::commentInputViewWillChangeFrame(ZAUICommentInputView&, const gfx::Rect& frame) {
  if (actionType_ != kActionReply || !tableView_) return;
  auto anchor = inputAnchorView_.lock();
  if (!anchor) return;
  // A null target view converts to window coordinates, in which the bar's frame is compared as
  // well.
  gfx::Rect inWindow = anchor->convertRectTo(anchor->bounds(), nullptr);
  // A row ending at 400 with the bar's top at 250 overlaps by 150, so the table scrolls 150
  // further. A row that ends above the bar gives zero or less and stays put.
  int overlap = static_cast<int>(inWindow.y() + inWindow.height()) - static_cast<int>(frame.y());
  if (overlap >= 1) tableView_->setContentOffset({0, tableView_->contentOffset().y + overlap}, true);
}

void ZACommentViewController::commentInputViewCommitString(ZAUICommentInputView&, const std::string& text) {
  // Text of blanks alone becomes empty and creates no task, yet the bar still returns to comment
  // mode and docks.
  std::string content = base::trimmed(text);
  if (!content.empty()) {
    std::shared_ptr<ZETask> task;
    if (actionType_ == kActionComment) {
      // For a comment the object's own id goes under kThreadId. A reply puts it under kId, and
      // kThreadId carries the id of the comment being answered.
      task = ZETask::createWithSender(nullptr, up::kCommentCategory, 0, objectId_);
      task->setArgDict(base::Dictionary::make({{up::kThreadId, std::to_string(objectId_)},
                                               {up::kOuid, std::to_string(objectOuid_)},
                                               {up::kAppId, std::to_string(objectType_)},
                                               {up::kContent, content},
                                               {up::kOwnerName, fname_},
                                               {up::kObjectName, objectWord()}}));
    } else if (actionType_ == kActionReply) {
      ZEJson reply = ZEJson::jsonWithObject(replyInfo_);
      task = ZETask::createWithSender(nullptr, up::kReplyCategory, 0, objectId_);
      task->setArgDict(base::Dictionary::make(
          {{up::kThreadId, std::to_string(reply.getLongLongForKey(ZAObjectCommentListData::kThreadId))},
           {up::kFuid, std::to_string(objectOuid_)},
           {up::kType, std::to_string(objectType_)},
           {up::kId, std::to_string(objectId_)},
           {up::kContent, content},
           {up::kReplyName, std::string(reply.getStringForKey(ZAObjectCommentListData::kThreadUsername))}}));
    }
    if (task) task->addToUploadQueue();
  }
  // Comes after the task is built, because the branches above read actionType_.
  setActionType(kActionComment);
  if (commentInputView_) commentInputView_->setStateAnimated(ZAUICommentInputView::kDocked, true);
}

void ZACommentViewController::commentInputViewClickOut(ZAUICommentInputView&) {
  setActionType(kActionComment);
  if (!commentInputView_) return;
  commentInputView_->setStateAnimated(ZAUICommentInputView::kDocked, true);
  commentInputView_->setText("");
  // After a reply this undoes the scrolling done to keep the row above the bar.
  if (tableView_) tableView_->setContentOffset({0, offsetBeforeKeyboard_}, true);
}
