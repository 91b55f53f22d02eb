/*
 * Sends one opinion on a repaste, picked from the tag strip or typed in the bar, after showing the
 * count and strip from the answer the screen was opened with. Both ways meet in sendOpinion(),
 * which starts a ZARepasteDetailTagData task with this screen as sender and observer. The engine's
 * answer comes back through requestSuccessForTask() or requestFailedForTask(), and both go on to
 * showLoadingFinishView(), which swaps the loading panel for a result and schedules the pop.
 * Leaving the screen cancels the task and the pending pop.
 */
#include "detail/ZARepasteDetailTagViewController.h"

#include "core/Utils.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "detail/RepasteRequests.h"
#include "detail/RepasteViews.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZARepasteDetailTagViewController);

ZARepasteDetailTagViewController::~ZARepasteDetailTagViewController() {
  cancelDelayed();
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
  // The bar is not added to view() here, so it has to be taken off its superview by hand. It is
  // null if the view was never loaded.
  if (commentActionView_) commentActionView_->removeFromSuperview();
}

ui::ViewRef ZARepasteDetailTagViewController::loadView() {
  double height = ui::Screen::main().bounds().size.height - 64;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  tagScrollerView_ = std::make_shared<ui::ScrollView>();
  tagScrollerView_->setFrame({0, 0, 320, height});
  root->addSubview(tagScrollerView_);
  return root;
}

void ZARepasteDetailTagViewController::viewDidLoad() {
  repaste_views::tileBackground(*view(), "bg@2x.png");
  // Not attached yet: reloadData() adds the strip once its layout has a height.
  taglistView_ =
      std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 20));
  infoLabel_ = std::make_shared<ui::Label>(gfx::Rect(8, 9, 300, 11));
  infoLabel_->setTextAlignment(ui::TextAlignment::Left);
  infoLabel_->setBackgroundColor(gfx::Color::clear());
  infoLabel_->setFont(gfx::Font::systemFont(11));
  infoLabel_->setTextColor(gfx::Color::rgba(180 / 255.0, 180 / 255.0, 180 / 255.0));
  infoLabel_->setShadowColor(gfx::Color::rgba(1, 1, 1, 0.3));
  infoLabel_->setShadowOffset({0, 1});
  tagScrollerView_->addSubview(infoLabel_);
  commentActionView_ = ZAUICommentInputView::inputView(1);
  commentActionDelegation_ =
      base::delegation(commentActionView_, base::sharedFrom<ZAUICommentInputDelegate>(this));
  commentActionView_->setReturnIsCommit(true);
  commentActionView_->setEnableClickOut(true);
  commentActionView_->setPlaceHoldString("输入其他观点");
  navigationItem()->setTitle("转帖互动");
}

void ZARepasteDetailTagViewController::viewDidUnload() {
  // loadView() makes a new scroll view. Until then tagScrollerView() must not be called, as it
  // dereferences this pointer.
  tagScrollerView_ = nullptr;
  ZEBaseViewController::viewDidUnload();
}

bool ZARepasteDetailTagViewController::widgetWillShow(bool) { return true; }

void ZARepasteDetailTagViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // Called for its effect: it loads the view if need be, so that viewDidLoad() has created the bar
  // and the label used next.
  view();
  commentActionView_->setState(ZAUICommentInputView::kTyping);
  reloadData(data());
}

void ZARepasteDetailTagViewController::reloadData(const base::Value& answer) {
  ZEJson json = ZEJson::jsonWithObject(answer);
  infoLabel_->setText("共有" + std::string(json.getStringForKey("vnum")) + "人发表观点");
  auto self = base::sharedFrom<ZARepasteDetailTagViewController>(this);
  // The buttons sit in a strip this screen owns, so a strong pointer in their callback would keep
  // the screen alive through itself.
  std::weak_ptr<ZARepasteDetailTagViewController> weak = self;
  double height =
      TagButton::layoutTagStrip(json.getObjectForKey("taglist"), *taglistView_, [weak](TagButton& b) {
        if (auto s = weak.lock()) s->sendTagAction(b);
      });
  if (height > 0) {
    tagScrollerView_->addSubview(taglistView_);
    tagScrollerView_->setContentSize({320, height});
  }
}

void ZARepasteDetailTagViewController::hideLoading() {
  if (!loadingView_) return;
  loadingView_->hide(false);
  // Clearing the pointer makes a second call do nothing, so callers need not check whether a panel
  // is up.
  loadingView_ = nullptr;
}

void ZARepasteDetailTagViewController::cancelDelayed() {
  for (auto& t : delayed_) t.cancel();
  delayed_.clear();
}

void ZARepasteDetailTagViewController::showLoadingView() {
  // An older panel has to go first; once its pointer is overwritten nothing here could hide it.
  hideLoading();
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在转发");
  loadingView_->showInKeyWindow();
}

// Expects typed to be percent-escaped already, since it is stored in the task as it comes. Earlier
// tasks of this screen are cancelled first, so a new opinion replaces one still under way.
void ZARepasteDetailTagViewController::sendOpinion(const std::string& tagId, const std::string& typed) {
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ZEJson answer = ZEJson::jsonWithObject(data());
  auto task = ZETask::createWithSender(shared_from_this(), ZARepasteDetailTagData::kCategory, 0,
                                       ZEBaseData::signedInUid());
  if (!tagId.empty()) task->argDict()->set("tagId", tagId);
  // The task carries at least one of the two: ("12", "") sets only tagId, ("", "abc") only
  // tagString, and ("", "") an empty tagString.
  if (!typed.empty() || tagId.empty()) task->argDict()->set("tagString", typed);
  task->argDict()->set("fuid", std::string(answer.getStringForKey("suid")));
  task->argDict()->set("repasteId", std::string(answer.getStringForKey("surpid")));
  // Registered before the task is queued, so that its answer cannot arrive ahead of the observer.
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZARepasteDetailTagData::kCategory);
  task->addToEngine();
}

void ZARepasteDetailTagViewController::sendTagAction(TagButton& button) {
  // Further taps are ignored until the answer or failure of the first one clears the flag.
  if (isRepasteing_) return;
  isRepasteing_ = true;
  hideLoading();
  showLoadingView();
  ZALogService::sharedInstance().recordDynamicFinalActioin("repastechoice");
  sendOpinion(std::to_string(button.tagid()), "");
}

void ZARepasteDetailTagViewController::commentInputViewCommitString(ZAUICommentInputView& bar,
                                                                    const std::string& text) {
  showLoadingView();
  sendOpinion("", Utils::urlEncodeString(std::string_view(text)));
  bar.setStateAnimated(ZAUICommentInputView::kDocked, true);
  ZALogService::sharedInstance().recordDynamicFinalActioin("repastevote");
}

void ZARepasteDetailTagViewController::commentInputViewClickOut(ZAUICommentInputView& bar) {
  bar.setStateAnimated(ZAUICommentInputView::kDocked, true);
}

void ZARepasteDetailTagViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // Observers are registered per category, so a task may belong to another sender; only this
  // screen's own may end its loading.
  if (task->dataCategory().text() != ZARepasteDetailTagData::kCategory || !task->senders()->contains(this))
    return;
  isRepasteing_ = false;
  // A request that succeeded may still carry a refusal. It is looked up by the task's data id, the
  // signed-in uid given in sendOpinion().
  showLoadingFinishView(ZARepasteDetailTagData::refusedForID(task->dataID()) ? Outcome::AlreadyVoted
                                                                             : Outcome::Done);
}

void ZARepasteDetailTagViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                            const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  if (task->dataCategory().text() != ZARepasteDetailTagData::kCategory || !task->senders()->contains(this))
    return;
  isRepasteing_ = false;
  showLoadingFinishView(Outcome::Failed);
}

void ZARepasteDetailTagViewController::showLoadingFinishView(Outcome outcome) {
  hideLoading();
  auto hud =
      outcome == Outcome::Done
          ? ZALumapaneHelper::buildSuccessHUB("转发成功")
          : ZALumapaneHelper::buildFailedHUB(outcome == Outcome::AlreadyVoted ? kAlreadyVoted : kVoteFailed);
  hud->flashInKeyWindow(1.0);
  // Leaves a single pending close; two would pop twice. The timer holds the screen weakly and does
  // not keep it alive.
  cancelDelayed();
  delayed_.push_back(
      base::Timer::after(1.5, base::weakly(this, &ZARepasteDetailTagViewController::backButtonPressed)));
}

void ZARepasteDetailTagViewController::backButtonPressed() {
  if (context()) context()->popWidget(this, true);
}

// A cancelled task brings no answer to take the loading panel down, so it is hidden here. The
// close timer goes too, or it would ask for another pop after the user has already left.
void ZARepasteDetailTagViewController::widgetWillDisAppear() {
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  if (commentActionView_) commentActionView_->setState(ZAUICommentInputView::kClosed);
  hideLoading();
  cancelDelayed();
}

void ZARepasteDetailTagViewController::widgetDidPop() {
  cancelDelayed();
  // Done while the screen still has a shared owner; sharedFrom() could not make a pointer in the
  // destructor.
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}
