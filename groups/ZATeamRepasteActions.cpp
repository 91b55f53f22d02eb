// What the user does on the topic page: comments and replies, mentions, the
// like, the menu (delete, collect, an administrator's delete), the report and
// sharing; and what the page does with their answers.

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
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* kLocalKey = "local_key";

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

std::string myName() {
  auto me = ZAConfigs::sharedInstance().myUserInfo();
  return me ? me->name().value_or("") : std::string();
}

std::string myLogo() {
  auto me = ZAConfigs::sharedInstance().myUserInfo();
  return me ? me->logoUrl().value_or("") : std::string();
}

}  // namespace

// ---- Input bar ----

void ZATeamRepasteViewController::buildInputBar() {
  if (inputBar_) return;
  inputBar_ = ZAUICommentInputView::inputView(1);
  inputBar_->setDelegate(std::static_pointer_cast<ZAUICommentInputDelegate>(self()));
  inputBar_->setEnableClickOut(true);
  inputBar_->setReturnIsCommit(true);
  inputBar_->setEmotionCustomButtonTitle("发送");
  inputBar_->setTag(kTopicTag);
  shareButton_ =
      barButton("dynamicfinal_btn_bg2@2x.png", "globle_btn_share@2x.png", "globle_btn_share_pressed@2x.png");
  shareButton_->setImageEdgeInsets({0, -1, 0, 1});
  shareButton_->addTarget(this, base::weakly(this, &ZATeamRepasteViewController::shareButtonPressed),
                          ui::kTouchUpInside);
  likeButton_ = barButton("dynamicfinal_btn_bg2@2x.png", "dynamicfinal_praise_btn@2x.png",
                          "dynamicfinal_praise_btn_pressed@2x.png");
  likeButton_->setImage(screen_images::image("dynamicfinal_praise_btn_pressed@2x.png"), ui::kStateDisabled);
  likeButton_->addTarget(this, base::weakly(this, &ZATeamRepasteViewController::likeButtonClicked),
                         ui::kTouchUpInside);
  atButton_ = barButton(nullptr, "globle_@_btn@2x.png", "globle_@_btn_pressed@2x.png");
  atButton_->addTarget(this, base::weakly(this, &ZATeamRepasteViewController::atButtonClicked),
                       ui::kTouchUpInside);
  restingButtons();
  inputBar_->setState(ZAUICommentInputView::kDocked);
}

void ZATeamRepasteViewController::restingButtons() {
  inputBar_->removeAllCommonButton();
  inputBar_->addCommonButton(shareButton_);
  inputBar_->addCommonButton(likeButton_);
}

void ZATeamRepasteViewController::commentInputViewBeginEdit(ZAUICommentInputView& bar, ui::TextView&) {
  bar.removeAllCommonButton();
  bar.addCommonButton(atButton_);
  bar.addFaceButton();
}

void ZATeamRepasteViewController::commentInputViewClickOut(ZAUICommentInputView& bar) {
  bar.setStateAnimated(ZAUICommentInputView::kDocked, true);
  bar.setPlaceHoldString("评论" + arg("title"));
  bar.setTag(kTopicTag);
  replyTarget_.reset();
  restingButtons();
}

void ZATeamRepasteViewController::atButtonClicked() {
  ZALogService::sharedInstance().recordNewFunc(std::string("atfriends"));
  inputBar_->openFriendPicker(ZEFrameShell::shared().containerControllr());
}

void ZATeamRepasteViewController::_cellReplyButtonPressed(int row) {
  ZEJson list = commentList();
  if (tableView_ && row < tableView_->numberOfRows(0)) {
    ui::IndexPath path = ui::IndexPath::forRow(row, 0);
    gfx::Rect r = tableView_->rectForRow(path);
    // The reply button's centre in the table.
    double y = r.y() + 13 + 14;
    if (tableView_->contentOffset().y < y - 130) tableView_->setContentOffset({0, y - 130}, true);
    tableView_->scrollToRow(path, ui::TableViewScrollPosition::Top, true);
  }
  inputBar_->setTag(row);
  replyTarget_.reset();
  std::string name;
  if (row >= 0 && row < static_cast<int>(list.count())) {
    const ZEJson& comment = list.getJsonForIndex(row);
    name = text(comment.getJsonForKey("user"), "name");
    replyTarget_ = ReplyTarget{text(comment, "comment_id"), text(comment, kLocalKey), name};
  }
  inputBar_->setState(ZAUICommentInputView::kTyping);
  inputBar_->setPlaceHoldString("回复" + name + "的评论");
}

// ---- Comments ----

ZATeamWaitingReplies::Topic ZATeamRepasteViewController::topicOfPage() const {
  return {arg("topicid"), arg("gid"), arg("title")};
}

std::shared_ptr<ZETask> ZATeamRepasteViewController::queueComment(const std::string& objtype,
                                                                  const std::string& objid,
                                                                  const std::string& words) {
  ZEEngine::sharedInstance().addDataObserver(observer(), kCommentCategory);
  return ZATeamWaitingReplies::queueComment(shared_from_this(), topicOfPage(), objtype, objid, words);
}

void ZATeamRepasteViewController::commentInputViewCommitString(ZAUICommentInputView& bar,
                                                               const std::string& words) {
  auto keeper = ZATeamWaitingReplies::shared();
  std::string sourceId = "0";
  std::string key;
  if (!replyTarget_) {
    key = keeper->track(topicOfPage(), words, queueComment("1", arg("topicid"), words));
  } else if (!replyTarget_->commentId.empty()) {
    sourceId = replyTarget_->commentId;
    key = keeper->track(topicOfPage(), words, queueComment("2", sourceId, words));
  } else {
    // The answered comment was written here and has no id yet: the reply waits for
    // it, outside the page, so that leaving the page does not lose it.
    sourceId = replyTarget_->localKey;
    key = keeper->waitFor(replyTarget_->localKey, words);
    ZEEngine::sharedInstance().addDataObserver(observer(), kCommentCategory);
  }
  // A comment of an earlier sign-in, which nothing here can send a reply to.
  bool refused = key.empty();
  if (refused) flash(false, ZATeamWaitingReplies::kFailedText);
  bar.setStateAnimated(ZAUICommentInputView::kDocked, true);
  bar.setPlaceHoldString("评论" + arg("title"));
  bar.inputViewOfTxt().resignFirstResponder();
  bar.removeAllCommonButton();
  bar.addCommonButton(likeButton_);

  bar.setTag(kTopicTag);
  replyTarget_.reset();
  if (refused) return;
  auto comment = ZATeamTopicListBase::buildCommentItem(sourceId, base::Value(words));
  comment->set(kLocalKey, key);
  ZATeamWaitingReplies::insertIntoHeld(topicId(), comment, sourceId);
  if (isShowingCommentList_) reloadShownList(true);
  if (auto d = detailDict()) {
    d->set("cnum", base::saturatingAdd<std::int32_t>(detail().getCountForKey("cnum"), 1));
    _updateHeaderUI();
  }
}

void ZATeamRepasteViewController::commentSent(const std::shared_ptr<ZETask>& task) {
  if (!task->argDict() || base::Id::textOf(task->argDict()->get("topicid")) != arg("topicid")) return;
  // The lists take each comment once, whichever pages hear it.
  ZATeamTopicListBase::onTopicCommentPosted(task);
}

std::size_t ZATeamRepasteViewController::waitingReplies() const {
  return ZATeamWaitingReplies::shared()->waiting(arg("topicid"));
}

// ---- Like ----

void ZATeamRepasteViewController::likeButtonClicked() {
  likeButton_->setEnabled(false);
  auto d = detailDict();
  if (!ZATeamTopicLike::like(d, shared_from_this(), base::Value(arg("topicid")), base::Value(arg("fuid")),
                             base::Value(arg("gid"))))
    return;
  if (!d) return;
  // The page also shows its likers: the user joins them at the front, once.
  std::string me = ZEBaseData::currentUserId();
  base::ArrayRef likers = d->get("list").arrayValue();
  if (!likers || !likers->isMutable()) {
    likers = base::Array::make();
    d->set("list", base::Value(likers));
  }
  bool listed = false;
  for (const auto& liker : *likers) listed = listed || text(ZEJson::jsonWithObject(liker), "uid") == me;
  if (!listed)
    likers->insert(
        0, base::Value(base::Dictionary::make({{"uid", me}, {"name", myName()}, {"logo", myLogo()}})));
  _updateHeaderUI();
}

// ---- Menu ----

bool ZATeamRepasteViewController::isAuthor() const {
  std::string author = text(detail().getJsonForKey("author"), "uid");
  return !author.empty() && author == ZEBaseData::currentUserId();
}

std::vector<std::string> ZATeamRepasteViewController::menuEntries() const {
  if (isAuthor()) return {"删除", "取消"};
  std::vector<std::string> entries;
  ZEJson d = detail();
  if (d.getBoolForKey("is_admin")) entries.push_back("删除发言");
  entries.push_back(d.getBoolForKey("collect_flag") ? "取消收藏" : "收藏");
  entries.push_back("取消");
  return entries;
}

void ZATeamRepasteViewController::rightButtonClicked() {
  ZEJson d = detail();
  if (isAuthor())
    sheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "删除");
  else
    sheet_ = std::make_shared<ui::ActionSheet>(
        "", this, "取消", d.getBoolForKey("is_admin") ? "删除发言" : "",
        std::vector<std::string>{d.getBoolForKey("collect_flag") ? "取消收藏" : "收藏"});
  auto* window = ui::Application::shared().keyWindow();
  sheet_->showInView(window ? static_cast<ui::View&>(*window) : *view());
}

void ZATeamRepasteViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (index < 0 || index == sheet.cancelButtonIndex()) return;
  std::string entry = sheet.buttonTitleAtIndex(index);
  ZEJson d = detail();
  if (entry == "删除") {
    alert_ = std::make_shared<ui::AlertView>("", "你确定删除此发言吗？", this, "",
                                             std::vector<std::string>{"确定", "取消"});
    alert_->setTag(kDeleteAlert);
    alert_->show();
  } else if (entry == "收藏" || entry == "取消收藏") {
    bool collect = entry == "收藏";
    sendTask(collect ? ZATeamDoCollectTopic::kCategory : ZATeamCancelCollectTopic::kCategory, topicId(),
             base::Dictionary::make({{"topicid", arg("topicid")}, {"gid", arg("gid")}}));
    showLoading(collect ? "正在收藏" : "正在取消收藏");
  } else if (entry == "删除发言") {
    const ZEJson& author = d.getJsonForKey("author");
    std::int64_t me = base::Id::parse(ZEBaseData::currentUserId()).value_or(base::Id()).value();
    if (!d.getBoolForKey("is_admin") || author.getIdForKey("uid").value() == me) return;
    alert_ = std::make_shared<ui::AlertView>("", "确定删除" + text(author, "name") + "的发言？", this, "",
                                             std::vector<std::string>{"确定", "取消"});
    alert_->setTag(kAdminDeleteAlert);
    alert_->show();
  }
}

void ZATeamRepasteViewController::reportButtonPressed() {
  alert_ = std::make_shared<ui::AlertView>("", "确定要举报该发言吗？", this, "",
                                           std::vector<std::string>{"确定", "取消"});
  alert_->setTag(kReportAlert);
  alert_->show();
}

void ZATeamRepasteViewController::didDismissWithButtonIndex(ui::AlertView& alert, int index) {
  if (alert.buttonTitleAtIndex(index) != "确定") return;
  auto args = [&] { return base::Dictionary::make({{"topicid", arg("topicid")}, {"gid", arg("gid")}}); };
  switch (alert.tag()) {
    case kDeleteAlert:
      sendTask(ZATeamDeleteTopic::kCategory, topicId(), args());
      showLoading("正在删除");
      break;
    case kAdminDeleteAlert: {
      auto a = args();
      a->set("authorid", arg("fuid"));
      sendTask(ZATeamAdminDeleteGroupTopic::kCategory, 0, a);
      break;
    }
    case kReportAlert: {
      auto a = args();
      a->set("fuid", ZEBaseData::currentUserId());
      showLoading("正在提交");
      sendTask(ZATeamReportTopicData::kCategory, topicId(), a);
      break;
    }
    default:
      break;
  }
}

// ---- Overlays ----

void ZATeamRepasteViewController::hideLoading() {
  if (loadingHUD_) loadingHUD_->hide(false);
  loadingHUD_.reset();
}

// One loading overlay at a time: a new one takes the place of the one before.
void ZATeamRepasteViewController::showLoading(const std::string& words) {
  hideLoading();
  loadingHUD_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel(words);
  loadingHUD_->showInKeyWindow();
}

void ZATeamRepasteViewController::flash(bool success, const std::string& words) {
  (success ? ZALumapaneHelper::buildSuccessHUB(words) : ZALumapaneHelper::buildFailedHUB(words))
      ->flashInKeyWindow(1.0);
}

// ---- Action results ----

void ZATeamRepasteViewController::actionSucceeded(const std::string& category,
                                                  const std::shared_ptr<ZETask>& task) {
  std::string me = ZEBaseData::currentUserId();
  auto d = detailDict();
  if (category == ZATeamReportTopicData::kCategory) {
    hideLoading();
    flash(true, "举报成功");
  } else if (category == ZATeamDoCollectTopic::kCategory) {
    hideLoading();
    flash(true, "收藏成功");
    if (d) {
      d->set("collect_flag", "1");
      d->set("collectnum", base::saturatingAdd<std::int32_t>(detail().getCountForKey("collectnum"), 1));
      _updateHeaderUI();
    }
    if (auto list = heldArray(ZATeamTopicCollectListData::kCategory, "list")) {
      bool listed = false;
      for (const auto& c : *list) listed = listed || text(ZEJson::jsonWithObject(c), "uid") == me;
      if (!listed) {
        char now[64];
        std::snprintf(now, sizeof now, "%lf", ZAUtils_Time::getCurrentTime());
        list->insert(0, base::Value(base::Dictionary::make(
                            {{"uid", me}, {"name", myName()}, {"logo", myLogo()}, {"collect_time", now}})));
        if (!isShowingCommentList_) reloadShownList(true);
      }
    }
  } else if (category == ZATeamCancelCollectTopic::kCategory) {
    ZATeamGetMyCollectListData::onCancelCollect(task);
    hideLoading();
    flash(true, "取消收藏成功");
    if (d) {
      d->set("collectnum", base::saturatingSub<std::int32_t>(detail().getCountForKey("collectnum"), 1));
      _updateHeaderUI();
    }
    if (auto list = heldArray(ZATeamTopicCollectListData::kCategory, "list")) {
      for (std::size_t i = 0; i < list->count(); ++i)
        if (text(ZEJson::jsonWithObject(list->at(i)), "uid") == me) {
          list->removeAt(i);
          break;
        }
      if (!isShowingCommentList_) reloadShownList(true);
    }
    if (d) d->set("collect_flag", "0");
  } else if (category == ZATeamDeleteTopic::kCategory) {
    hideLoading();
    flash(true, "删除成功");
    ZATeamTopicListBase::topicDeleteOnAll(task);
    if (auto* stack = context()) stack->popWidget(this);
  } else if (category == ZATeamAdminDeleteGroupTopic::kCategory) {
    // Whoever opened the page, the administrator hears that the topic is gone; the
    // lists lose it once however many screens hear the answer, and the page closes.
    flash(true, "删除成功");
    ZATeamTopicListBase::topicDeleteOnAll(task);
    if (auto* stack = context()) stack->popWidget(this);
  }
}

void ZATeamRepasteViewController::actionFailed(const std::string& category) {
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
  if (!words) return;
  hideLoading();
  flash(false, words);
}

// ---- Share ----

void ZATeamRepasteViewController::shareButtonPressed() {
  if (!snsShareView_) return;
  if (!snsShareView_->isHidden()) {
    hideSharePanel();
    return;
  }
  auto panel = snsShareView_;
  panel->setAlpha(0);
  panel->setHidden(false);
  ui::Animation::animate(0.2, [panel] { panel->setAlpha(1); });
  if (shareCatcher_) shareCatcher_->setHidden(false);
}

bool ZATeamRepasteViewController::sharePanelShown() const {
  return snsShareView_ && !snsShareView_->isHidden() && snsShareView_->alpha() > 0;
}

void ZATeamRepasteViewController::hideSharePanel() {
  if (shareCatcher_) shareCatcher_->setHidden(true);
  if (!sharePanelShown()) return;
  auto panel = snsShareView_;
  ui::Animation::animate(
      0.2, [panel] { panel->setAlpha(0); }, [panel](bool) { panel->setHidden(true); });
}

bool ZATeamRepasteViewController::backOrCancel() {
  if (ZEBaseViewController::backOrCancel()) return true;
  if (!sharePanelShown()) return false;
  hideSharePanel();
  return true;
}

void ZATeamRepasteViewController::shareTo(int shareType) {
  static const char* const kLogs[] = {"weiboshare", "wxshare", "qzoneshare"};
  if (shareType < 0 || shareType > 2) return;
  ZALogService::sharedInstance().recordShareUGC(std::string(kLogs[shareType]));
  inputBar_->setStateAnimated(ZAUICommentInputView::kClosed, true);
  ZEJson d = detail();
  std::string pic = d.getStringForKey("pic");
  std::optional<gfx::Image> image;
  if (!pic.empty()) image = ui::ImageCache::shared().imageFromMemory(pic);
  ZASNSShareViewController::presentFromController(ZEFrameShell::shared().containerControllr(), shareType,
                                                  RichText(d.getObjectForKey("content")).richString(), image,
                                                  pic, this);
  snsShareView_->setHidden(true);
  if (shareCatcher_) shareCatcher_->setHidden(true);
}

void ZATeamRepasteViewController::zaSNSShareViewControllerWillDismissModal(ZASNSShareViewController&) {
  if (inputBar_) inputBar_->setStateAnimated(ZAUICommentInputView::kDocked, true);
}
