/*
 * Turns taps on a topic page into tasks sent for the page, and turns their answers into changes of
 * the page's data. A comment or a like shows at once, before its answer; collecting, deleting and
 * reporting change things only in succeeded(), while failed() reports the loss. What ties the
 * input bar together is replyTarget_: replyTo() sets it, the next commit reads and clears it, and
 * a tap outside the bar drops it. The menu works in two steps, a sheet and, for deletes, an alert,
 * each told apart by button title. Objects must come from create(), since the bar needs a weak
 * pointer to an already shared owner.
 */
#include "groups/ZATeamRepasteActions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEStringExtend.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "groups/ZATeamLikeTopicData.h"
#include "groups/ZATeamRepasteViewController.h"
#include "groups/ZATeamTopicData.h"
#include "groups/ZATeamTopicLike.h"
#include "groups/ZATeamTopicListData.h"
#include "groups/ZATeamWaitingReplies.h"
#include "layout/RichText.h"
#include "platform/base/Id.h"
#include "platform/base/Saturating.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {

// The field in which a listed comment written here carries the key ZATeamWaitingReplies gave it.
// commentInputViewCommitString() writes it and replyTo() reads it back, so that a comment without
// a server id can still be answered.
constexpr const char* kLocalKey = "local_key";

// A null background leaves the button with its picture alone, as the mention button has it. A
// given background is set for the highlighted state too, so only the picture changes under the
// finger.
std::shared_ptr<ui::Button> barButton(const char* background, const char* image, const char* pressed) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setFrame({0, 0, 49, 49});
  if (background) {
    button->setBackgroundImage(screen_images::image(background));
    button->setBackgroundImage(screen_images::image(background), ui::kStateHighlighted);
  }
  button->setImage(screen_images::image(image));
  button->setImage(screen_images::image(pressed), ui::kStateHighlighted);
  return button;
}

std::string text(const ZEJson& json, const char* key) { return std::string(json.getStringForKey(key)); }

// Empty when there is no user info or it has no name, so the rows built for likers and collectors
// always get a string.
std::string myName() {
  auto me = ZAConfigs::sharedInstance().myUserInfo();
  return me ? me->name().value_or("") : std::string();
}

std::string myLogo() {
  auto me = ZAConfigs::sharedInstance().myUserInfo();
  return me ? me->logoUrl().value_or("") : std::string();
}

// A share icon at one size whatever its picture: the picture's transparent margins
// go, and what is left is fitted into a square of `side` points.
gfx::Image shareIcon(const char* name, double side) {
  // The box of visible pixels is found first, then scaled so that its longer side fills the
  // square. With side 40 and an image of scale 2 the target is 80 pixels: a visible box of 60 by
  // 40 gets k = 1.33 and becomes 80 by 53 pixels, that is 40 by 26.5 points.
  gfx::Image image = screen_images::image(name);
  // The box starts inside out, the minimums at the far edge and the maximums at -1, so the first
  // visible pixel sets all four sides. An x1 still at -1 afterwards means that no pixel was
  // visible.
  int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
  for (int y = 0; y < image.pixelHeight(); ++y)
    for (int x = 0; x < image.pixelWidth(); ++x)
      if (image.pixel(x, y) >> 24) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  // A wholly transparent or empty picture has no box to crop, and its size would be meaningless as
  // the divisor below.
  if (x1 < 0) return image;
  gfx::Image inner = image.cropped(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  double pixels = side * image.scale();
  double k = pixels / std::max(inner.pixelWidth(), inner.pixelHeight());
  // Rounding could bring a very thin picture to zero: a box of 200 by 1 pixels at k = 0.4 would be
  // 80 by 0, so each side is held to at least one pixel.
  return inner
      .scaled(std::max(1, int(std::lround(inner.pixelWidth() * k))),
              std::max(1, int(std::lround(inner.pixelHeight() * k))))
      .withScale(image.scale());
}

}  // namespace

// Building the bar is a separate step because weak_from_this() is still empty inside the
// constructor; the bar would get a delegate that never answers.
std::shared_ptr<ZATeamRepasteActions> ZATeamRepasteActions::create(ZATeamRepasteViewController& page) {
  auto actions = std::make_shared<ZATeamRepasteActions>(page);
  actions->buildInputBar();
  return actions;
}

// The bar and its buttons are shared pointers that a view tree may hold longer than this object,
// so the bar leaves its superview and the buttons forget this target here.
ZATeamRepasteActions::~ZATeamRepasteActions() {
  if (inputBar_) inputBar_->removeFromSuperview();
  for (const auto& button : {likeButton_, shareButton_, atButton_})
    if (button) button->removeTarget(this);
}

// ---- Input bar ----

void ZATeamRepasteActions::buildInputBar() {
  inputBar_ = ZAUICommentInputView::inputView(1);
  inputBar_->setDelegate(weak_from_this());
  inputBar_->setEnableClickOut(true);
  inputBar_->setReturnIsCommit(true);
  inputBar_->setEmotionCustomButtonTitle("发送");
  // The tag is kTopicTag for a comment on the topic and the row for a reply. The commit goes by
  // replyTarget_, not by the tag, so the two are changed together.
  inputBar_->setTag(kTopicTag);
  shareButton_ =
      barButton("dynamicfinal_btn_bg2@2x.png", "globle_btn_share@2x.png", "globle_btn_share_pressed@2x.png");
  shareButton_->setImageEdgeInsets({0, -1, 0, 1});
  shareButton_->addTarget(this, base::weakly(this, &ZATeamRepasteActions::shareButtonPressed),
                          ui::kTouchUpInside);
  likeButton_ = barButton("dynamicfinal_btn_bg2@2x.png", "dynamicfinal_praise_btn@2x.png",
                          "dynamicfinal_praise_btn_pressed@2x.png");
  // The disabled state borrows the pressed picture: a topic already liked has its button disabled
  // and so looks pressed.
  likeButton_->setImage(screen_images::image("dynamicfinal_praise_btn_pressed@2x.png"), ui::kStateDisabled);
  likeButton_->addTarget(this, base::weakly(this, &ZATeamRepasteActions::likeButtonClicked),
                         ui::kTouchUpInside);
  atButton_ = barButton(nullptr, "globle_@_btn@2x.png", "globle_@_btn_pressed@2x.png");
  atButton_->addTarget(this, base::weakly(this, &ZATeamRepasteActions::atButtonClicked), ui::kTouchUpInside);
  restingButtons();
  inputBar_->setState(ZAUICommentInputView::kDocked);
}

// The bar is emptied first, so that this can be called from whatever set of buttons is showing
// without adding one twice.
void ZATeamRepasteActions::restingButtons() {
  inputBar_->removeAllCommonButton();
  inputBar_->addCommonButton(shareButton_);
  inputBar_->addCommonButton(likeButton_);
}

// While the user types, sharing and liking give way to mentions and faces; restingButtons() brings
// them back when the bar is left by a tap outside.
void ZATeamRepasteActions::commentInputViewBeginEdit(ZAUICommentInputView& bar, ui::TextView&) {
  bar.removeAllCommonButton();
  bar.addCommonButton(atButton_);
  bar.addFaceButton();
}

// Leaving the bar gives up the reply. Without the reset, the next words typed under the topic's
// placeholder would still go to the comment chosen earlier.
void ZATeamRepasteActions::commentInputViewClickOut(ZAUICommentInputView& bar) {
  bar.setStateAnimated(ZAUICommentInputView::kDocked, true);
  bar.setPlaceHoldString("评论" + page_.arg("title"));
  bar.setTag(kTopicTag);
  replyTarget_.reset();
  restingButtons();
}

void ZATeamRepasteActions::atButtonClicked() {
  ZALogService::sharedInstance().recordNewFunc(std::string("atfriends"));
  inputBar_->openFriendPicker(ZEFrameShell::shared().containerControllr());
}

void ZATeamRepasteActions::replyTo(int row) {
  ZEJson list = page_.commentList();
  auto* table = page_.tableView();
  if (table && row < table->numberOfRows(0)) {
    ui::IndexPath path = ui::IndexPath::forRow(row, 0);
    gfx::Rect r = table->rectForRow(path);
    // The reply button's centre in the table.
    double y = r.y() + 13 + 14;
    if (table->contentOffset().y < y - 130) table->setContentOffset({0, y - 130}, true);
    table->scrollToRow(path, ui::TableViewScrollPosition::Top, true);
  }
  inputBar_->setTag(row);
  // Cleared before the row is looked up: a row outside the list leaves no target, and the next
  // commit is then a comment on the topic.
  replyTarget_.reset();
  std::string name;
  if (row >= 0 && row < static_cast<int>(list.count())) {
    const ZEJson& comment = list.getJsonForIndex(row);
    name = text(comment.getJsonForKey("user"), "name");
    // The ids and the name are copied out now, so the reply keeps its addressee even if new
    // comments shift the rows before the user commits. An empty comment_id sends the commit down
    // the waiting path by local key.
    replyTarget_ = ReplyTarget{text(comment, "comment_id"), text(comment, kLocalKey), name};
  }
  inputBar_->setState(ZAUICommentInputView::kTyping);
  inputBar_->setPlaceHoldString("回复" + name + "的评论");
}

// ---- Comments ----

std::shared_ptr<ZETask> ZATeamRepasteActions::queueComment(const std::string& objtype,
                                                           const std::string& objid,
                                                           const std::string& words) {
  // Observing comes before queueing, so the page is already listening when the comment's task can
  // first answer.
  page_.observe(ZATeamRepasteViewController::kCommentCategory);
  return ZATeamWaitingReplies::queueComment(page_.shared_from_this(), page_.topicOfPage(), objtype, objid,
                                            words);
}

void ZATeamRepasteActions::commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& words) {
  // Three cases follow. A comment on the topic is queued as type "1" with the topic's id and keeps
  // source "0". A reply to a comment with id 57 is queued as type "2" with "57", which is also its
  // source. A reply to a comment still without an id is not queued here but handed to waitFor(),
  // with the local key as its source.
  auto keeper = ZATeamWaitingReplies::shared();
  std::string sourceId = "0";
  std::string key;
  if (!replyTarget_) {
    key = keeper->track(page_.topicOfPage(), words, queueComment("1", page_.arg("topicid"), words));
  } else if (!replyTarget_->commentId.empty()) {
    sourceId = replyTarget_->commentId;
    key = keeper->track(page_.topicOfPage(), words, queueComment("2", sourceId, words));
  } else {
    // The answered comment was written here and has no id yet: the reply waits for
    // it, outside the page, so that leaving the page does not lose it.
    sourceId = replyTarget_->localKey;
    key = keeper->waitFor(replyTarget_->localKey, words);
    page_.observe(ZATeamRepasteViewController::kCommentCategory);
  }
  // A comment of an earlier sign-in, which nothing here can send a reply to.
  bool refused = key.empty();
  // An empty key means the reply was not accepted. The bar is still docked and the target cleared
  // below, but nothing is added to the lists or the count.
  if (refused) flash(false, ZATeamWaitingReplies::kFailedText);
  bar.setStateAnimated(ZAUICommentInputView::kDocked, true);
  bar.setPlaceHoldString("评论" + page_.arg("title"));
  bar.inputViewOfTxt().resignFirstResponder();
  bar.removeAllCommonButton();
  bar.addCommonButton(likeButton_);

  bar.setTag(kTopicTag);
  // Must come before the return for a refused reply, or the next comment would be aimed at the
  // same refused target.
  replyTarget_.reset();
  if (refused) return;
  auto comment = ZATeamTopicListBase::buildCommentItem(sourceId, base::Value(words));
  // The new row carries its key from the start, so it can itself be answered before the server has
  // given it an id.
  comment->set(kLocalKey, key);
  ZATeamWaitingReplies::insertIntoHeld(page_.topicId(), comment, sourceId);
  // The held list has the comment either way; only a table now showing comments has rows to
  // redraw.
  if (page_.isShowingCommentList()) page_.reloadShownList(true);
  if (auto d = page_.detailDict()) {
    // The count goes up without waiting for the answer. Saturating addition keeps a count already
    // at the 32-bit maximum where it is instead of wrapping to a negative number.
    d->set("cnum", base::saturatingAdd<std::int32_t>(page_.detail().getCountForKey("cnum"), 1));
    page_._updateHeaderUI();
  }
}

void ZATeamRepasteActions::commentSent(const std::shared_ptr<ZETask>& task) {
  // The observed category covers comments on other topics as well, so a task without arguments or
  // with another topicid is passed over. The ids are compared in their text form.
  if (!task->argDict() || base::Id::textOf(task->argDict()->get("topicid")) != page_.arg("topicid")) return;
  // The lists take each comment once, whichever pages hear it.
  ZATeamTopicListBase::onTopicCommentPosted(task);
}

// ---- Like ----

void ZATeamRepasteActions::likeButtonClicked() {
  // Disabled before anything is sent, so a second tap cannot send a second like. failed() enables
  // it again if the like does not go through.
  likeButton_->setEnabled(false);
  auto d = page_.detailDict();
  if (!ZATeamTopicLike::like(d, page_.shared_from_this(), base::Value(page_.arg("topicid")),
                             base::Value(page_.arg("fuid")), base::Value(page_.arg("gid"))))
    return;
  if (!d) return;
  // The page also shows its likers: the user joins them at the front, once.
  std::string me = ZEBaseData::currentUserId();
  base::ArrayRef likers = d->get("list").arrayValue();
  if (!likers || !likers->isMutable()) {
    likers = base::Array::make();
    d->set("list", base::Value(likers));
  }
  // The user may already be among the likers the server sent, so the list is searched by uid
  // before the row goes in.
  bool listed = false;
  for (const auto& liker : *likers) listed = listed || text(ZEJson::jsonWithObject(liker), "uid") == me;
  if (!listed)
    likers->insert(
        0, base::Value(base::Dictionary::make({{"uid", me}, {"name", myName()}, {"logo", myLogo()}})));
  page_._updateHeaderUI();
}

void ZATeamRepasteActions::updateLikeState() {
  // Follows the detail's like_flag: a liked topic gets a disabled button, any other an enabled
  // one.
  if (likeButton_) likeButton_->setEnabled(!page_.detail().getBoolForKey("like_flag"));
}

// ---- Menu ----

bool ZATeamRepasteActions::isAuthor() const {
  std::string author = text(page_.detail().getJsonForKey("author"), "uid");
  // The empty check matters when the detail has no author: an empty author id would otherwise
  // equal an empty current user id and offer the delete to somebody who wrote nothing.
  return !author.empty() && author == ZEBaseData::currentUserId();
}

// These titles must stay the same as those rightButtonClicked() puts on the sheet. An author gets
// only the delete; an administrator who is not the author gets the administrator's delete before
// the collect entry.
std::vector<std::string> ZATeamRepasteActions::menuEntries() const {
  if (isAuthor()) return {"删除", "取消"};
  std::vector<std::string> entries;
  ZEJson d = page_.detail();
  if (d.getBoolForKey("is_admin")) entries.push_back("删除发言");
  entries.push_back(d.getBoolForKey("collect_flag") ? "取消收藏" : "收藏");
  entries.push_back("取消");
  return entries;
}

void ZATeamRepasteActions::rightButtonClicked() {
  ZEJson d = page_.detail();
  if (isAuthor())
    sheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "删除");
  else
    sheet_ = std::make_shared<ui::ActionSheet>(
        "", this, "取消", d.getBoolForKey("is_admin") ? "删除发言" : "",
        std::vector<std::string>{d.getBoolForKey("collect_flag") ? "取消收藏" : "收藏"});
  auto* window = ui::Application::shared().keyWindow();
  // Without a key window the sheet is shown in the page's own view.
  sheet_->showInView(window ? static_cast<ui::View&>(*window) : *page_.view());
}

void ZATeamRepasteActions::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (index < 0 || index == sheet.cancelButtonIndex()) return;
  // Entries are matched by title because their positions differ between author, administrator and
  // other readers. A changed title must be changed in the menu and here alike, or the tap does
  // nothing.
  std::string entry = sheet.buttonTitleAtIndex(index);
  ZEJson d = page_.detail();
  if (entry == "删除") {
    alert_ = std::make_shared<ui::AlertView>("", "你确定删除此发言吗？", this, "",
                                             std::vector<std::string>{"确定", "取消"});
    alert_->setTag(kDeleteAlert);
    alert_->show();
  } else if (entry == "收藏" || entry == "取消收藏") {
    bool collect = entry == "收藏";
    page_.sendTask(collect ? ZATeamDoCollectTopic::kCategory : ZATeamCancelCollectTopic::kCategory,
                   page_.topicId(),
                   base::Dictionary::make({{"topicid", page_.arg("topicid")}, {"gid", page_.arg("gid")}}));
    // The overlay stays up until succeeded() or failed() gets this category and takes it down.
    showLoading(collect ? "正在收藏" : "正在取消收藏");
  } else if (entry == "删除发言") {
    const ZEJson& author = d.getJsonForKey("author");
    std::int64_t me = ZEBaseData::signedInUid();
    // Asked again at the tap, since the detail may have changed while the sheet was open. An
    // administrator's own topic is never deleted by this route.
    if (!d.getBoolForKey("is_admin") || author.getIdForKey("uid").value() == me) return;
    alert_ = std::make_shared<ui::AlertView>("", "确定删除" + text(author, "name") + "的发言？", this, "",
                                             std::vector<std::string>{"确定", "取消"});
    alert_->setTag(kAdminDeleteAlert);
    alert_->show();
  }
}

void ZATeamRepasteActions::reportButtonPressed() {
  alert_ = std::make_shared<ui::AlertView>("", "确定要举报该发言吗？", this, "",
                                           std::vector<std::string>{"确定", "取消"});
  alert_->setTag(kReportAlert);
  alert_->show();
}

void ZATeamRepasteActions::didDismissWithButtonIndex(ui::AlertView& alert, int index) {
  // Both buttons are ordinary ones with "确定" first, so the title decides. Anything else, such as
  // "取消", ends here without a task.
  if (alert.buttonTitleAtIndex(index) != "确定") return;
  // Each call makes a new dictionary, so a case can add its own argument without touching
  // another's.
  auto args = [&] {
    return base::Dictionary::make({{"topicid", page_.arg("topicid")}, {"gid", page_.arg("gid")}});
  };
  switch (alert.tag()) {
    case kDeleteAlert:
      page_.sendTask(ZATeamDeleteTopic::kCategory, page_.topicId(), args());
      showLoading("正在删除");
      break;
    case kAdminDeleteAlert: {
      auto a = args();
      a->set("authorid", page_.arg("fuid"));
      // Sent under id 0, unlike the other actions, which use the topic's id. No loading overlay
      // goes up for it.
      page_.sendTask(ZATeamAdminDeleteGroupTopic::kCategory, 0, a);
      break;
    }
    case kReportAlert: {
      auto a = args();
      a->set("fuid", ZEBaseData::currentUserId());
      showLoading("正在提交");
      page_.sendTask(ZATeamReportTopicData::kCategory, page_.topicId(), a);
      break;
    }
    default:
      break;
  }
}

// ---- Overlays ----

void ZATeamRepasteActions::hideLoading() {
  // Dropping the pointer as well makes a second call harmless, which showLoading() and failed()
  // count on when no overlay is up.
  if (loadingHUD_) loadingHUD_->hide(false);
  loadingHUD_.reset();
}

// One loading overlay at a time: a new one takes the place of the one before.
void ZATeamRepasteActions::showLoading(const std::string& words) {
  hideLoading();
  loadingHUD_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel(words);
  loadingHUD_->showInKeyWindow();
}

void ZATeamRepasteActions::flash(bool success, const std::string& words) {
  (success ? ZALumapaneHelper::buildSuccessHUB(words) : ZALumapaneHelper::buildFailedHUB(words))
      ->flashInKeyWindow(1.0);
}

// ---- Action results ----

void ZATeamRepasteActions::succeeded(const std::string& category, const std::shared_ptr<ZETask>& task) {
  std::string me = ZEBaseData::currentUserId();
  auto d = page_.detailDict();
  if (category == ZATeamReportTopicData::kCategory) {
    hideLoading();
    flash(true, "举报成功");
  } else if (category == ZATeamDoCollectTopic::kCategory) {
    hideLoading();
    flash(true, "收藏成功");
    if (d) {
      // From here on the menu offers "取消收藏", because both the sheet and menuEntries() read this
      // flag.
      d->set("collect_flag", "1");
      d->set("collectnum", base::saturatingAdd<std::int32_t>(page_.detail().getCountForKey("collectnum"), 1));
      page_._updateHeaderUI();
    }
    // Only a list of collectors the page already holds is brought up to date; otherwise just the
    // flag and the count change.
    if (auto list = page_.heldArray(ZATeamTopicCollectListData::kCategory, "list")) {
      bool listed = false;
      for (const auto& c : *list) listed = listed || text(ZEJson::jsonWithObject(c), "uid") == me;
      if (!listed) {
        char now[64];
        // Written as text with six decimals, for example "1400000000.250000".
        std::snprintf(now, sizeof now, "%lf", ZAUtils_Time::getCurrentTime());
        list->insert(0, base::Value(base::Dictionary::make(
                            {{"uid", me}, {"name", myName()}, {"logo", myLogo()}, {"collect_time", now}})));
        // The table shows either comments or collectors, so the reload is needed only when it is
        // not showing comments.
        if (!page_.isShowingCommentList()) page_.reloadShownList(true);
      }
    }
  } else if (category == ZATeamCancelCollectTopic::kCategory) {
    ZATeamGetMyCollectListData::onCancelCollect(task);
    hideLoading();
    flash(true, "取消收藏成功");
    if (d) {
      d->set("collectnum", base::saturatingSub<std::int32_t>(page_.detail().getCountForKey("collectnum"), 1));
      page_._updateHeaderUI();
    }
    if (auto list = page_.heldArray(ZATeamTopicCollectListData::kCategory, "list")) {
      for (std::size_t i = 0; i < list->count(); ++i)
        if (text(ZEJson::jsonWithObject(list->at(i)), "uid") == me) {
          list->removeAt(i);
          // Removing shifts the later rows down by one index, so the walk stops at the first
          // match; the insertion above adds the user only when not yet listed.
          break;
        }
      if (!page_.isShowingCommentList()) page_.reloadShownList(true);
    }
    if (d) d->set("collect_flag", "0");
  } else if (category == ZATeamDeleteTopic::kCategory) {
    hideLoading();
    flash(true, "删除成功");
    ZATeamTopicListBase::topicDeleteOnAll(task);
    // Closing comes last, after the lists have dropped the topic: the page owns this object, and
    // nothing here is used after it.
    page_.close();
  } else if (category == ZATeamAdminDeleteGroupTopic::kCategory) {
    // Whoever opened the page, the administrator hears that the topic is gone; the
    // lists lose it once however many screens hear the answer, and the page closes.
    flash(true, "删除成功");
    ZATeamTopicListBase::topicDeleteOnAll(task);
    page_.close();
  }
}

void ZATeamRepasteActions::failed(const std::string& category) {
  // A failed like raises no message; the button just becomes usable again.
  if (category == ZATeamLikeTopicData::kCategory) {
    likeButton_->setEnabled(true);
    return;
  }
  const char* words = category == ZATeamReportTopicData::kCategory         ? "举报失败"
                      : category == ZATeamDoCollectTopic::kCategory        ? "收藏失败"
                      : category == ZATeamCancelCollectTopic::kCategory    ? "取消收藏失败"
                      : category == ZATeamDeleteTopic::kCategory           ? "删除失败"
                      : category == ZATeamAdminDeleteGroupTopic::kCategory ? "删除失败"
                                                                           : nullptr;
  // A category not named above is left alone, and an overlay belonging to some other action stays
  // up.
  if (!words) return;
  hideLoading();
  flash(false, words);
}

// ---- Share ----

void ZATeamRepasteActions::buildSharePanel(ui::View& root, std::shared_ptr<ui::View>& panel,
                                           std::shared_ptr<ui::View>& catcher) {
  panel = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 80});
  panel->setBackgroundColor(gfx::Color::hex(0x000000, 0.75));
  panel->setHidden(true);
  struct Entry {
    const char* image;
    const char* title;
    int type;
  };
  // The pictures come from different sets: each is drawn as a 40-point icon above
  // its name, so the three stand alike.
  const Entry entries[] = {
      {"class_btn_weibo@2x.png", "新浪微博", ZASNSShareViewController::kWeibo},
      {"share_circle_of_friends@2x.png", "朋友圈", ZASNSShareViewController::kWeChatMoments},
      {"class_btn_zone_pressed@2x.png", "QQ空间", ZASNSShareViewController::kQzone}};
  // Three buttons of 64 points at steps of 96 stand at x = 30, 126 and 222, so the last ends at
  // 286 of the panel's 320.
  double x = 30;
  for (const auto& e : entries) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setFrame({x, 8, 64, 64});
    button->setImage(shareIcon(e.image, kShareIconSide));
    // The bottom inset leaves 44 of the 64 points for the picture, enough for the 40-point icon,
    // and the name begins below it at 46.
    button->setImageEdgeInsets({0, 0, 20, 0});
    auto title = std::make_shared<ui::Label>(gfx::Rect{0, 46, 64, 16});
    title->setText(e.title);
    title->setFont(gfx::Font::systemFont(11));
    title->setTextColor(gfx::Color::white());
    title->setBackgroundColor(gfx::Color::clear());
    title->setTextAlignment(ui::TextAlignment::Center);
    // The label lies over the button, so it must let touches through for a tap on the name to
    // count as a tap on the button.
    title->setUserInteractionEnabled(false);
    button->addSubview(title);
    // Copied out of the entry because the handler runs long after the local array is gone.
    int type = e.type;
    button->addTarget(this, base::weakly(this, [type](ZATeamRepasteActions& me) { me.shareTo(type); }),
                      ui::kTouchUpInside);
    panel->addSubview(button);
    x += 96;
  }
  gfx::Rect b = root.bounds();
  // Leaves 44 points under the panel for the input bar: in a root 568 points high the panel runs
  // from 444 to 524.
  panel->setFrame({0, b.height() - 44 - 80, 320, 80});
  // While the panel is up, a tap anywhere else on the page closes it.
  catcher = std::make_shared<ui::View>(b);
  catcher->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  catcher->setHidden(true);
  catcher->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      base::weakly(this, [](ZATeamRepasteActions& me, ui::GestureRecognizer&) { me.hideSharePanel(); })));
  // The catcher goes in before the panel and so lies beneath it. The other way round it would take
  // the taps meant for the share buttons.
  root.addSubview(catcher);
  root.addSubview(panel);
  sharePanel_ = panel;
  shareCatcher_ = catcher;
}

// A voice topic is not shared: the share networks take no clip.
void ZATeamRepasteActions::updateShareState() {
  // An "audio" object with no entries counts as no clip and leaves sharing enabled.
  if (shareButton_) shareButton_->setEnabled(page_.detail().getJsonForKey("audio").count() == 0);
}

void ZATeamRepasteActions::shareButtonPressed() {
  auto panel = sharePanel_.lock();
  if (!panel) return;
  if (!panel->isHidden()) {
    hideSharePanel();
    return;
  }
  // The panel is made transparent before it is unhidden, so the fade starts from nothing. This
  // also undoes the full alpha left by shareTo(), which hides the panel without a fade.
  panel->setAlpha(0);
  panel->setHidden(false);
  ui::Animation::animate(0.2, [panel] { panel->setAlpha(1); });
  if (auto catcher = shareCatcher_.lock()) catcher->setHidden(false);
}

bool ZATeamRepasteActions::sharePanelShown() const {
  auto panel = sharePanel_.lock();
  // A panel faded to zero but not yet hidden counts as closed, so hideSharePanel() does not start
  // a second fade on it.
  return panel && !panel->isHidden() && panel->alpha() > 0;
}

void ZATeamRepasteActions::hideSharePanel() {
  // The catcher goes first and whatever the panel's state, so that it cannot stay behind and
  // swallow the page's taps.
  if (auto catcher = shareCatcher_.lock()) catcher->setHidden(true);
  if (!sharePanelShown()) return;
  auto panel = sharePanel_.lock();
  // Hiding waits for the end of the fade, or the panel would vanish at once. The closures hold the
  // panel, so it lives until the animation is done even if the page lets go of it.
  ui::Animation::animate(
      0.2, [panel] { panel->setAlpha(0); }, [panel](bool) { panel->setHidden(true); });
}

void ZATeamRepasteActions::shareTo(int shareType) {
  static const char* const kLogs[] = {"weiboshare", "wxshare", "qzoneshare"};
  // The type indexes kLogs, so it is checked first; the log names must stay in the order of the
  // share types' values 0 to 2.
  if (shareType < 0 || shareType > 2) return;
  ZALogService::sharedInstance().recordShareUGC(std::string(kLogs[shareType]));
  // The bar is closed while the share screen is up; zaSNSShareViewControllerWillDismissModal()
  // docks it again.
  inputBar_->setStateAnimated(ZAUICommentInputView::kClosed, true);
  ZEJson d = page_.detail();
  std::string pic = d.getStringForKey("pic");
  std::optional<gfx::Image> image;
  // Only the memory cache is asked, so nothing is loaded here. On a miss the image stays unset and
  // the share screen gets the picture's address alone.
  if (!pic.empty()) image = ui::ImageCache::shared().imageFromMemory(pic);
  ZASNSShareViewController::presentFromController(ZEFrameShell::shared().containerControllr(), shareType,
                                                  RichText(d.getObjectForKey("content")).richString(), image,
                                                  pic, this);
  if (auto panel = sharePanel_.lock()) panel->setHidden(true);
  if (auto catcher = shareCatcher_.lock()) catcher->setHidden(true);
}

void ZATeamRepasteActions::zaSNSShareViewControllerWillDismissModal(ZASNSShareViewController&) {
  if (inputBar_) inputBar_->setStateAnimated(ZAUICommentInputView::kDocked, true);
}
