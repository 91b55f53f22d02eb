/*
 * Carries out what a user does on a group's topic list: liking, commenting, mentioning, inviting,
 * moderating authors and viewing pictures. Taps arrive with a topic index in a control's tag, and
 * the topic is looked up through page_ at that moment. Actions go out as tasks, and answered()
 * takes the results by category. The comment bar, the sheets and the picture viewer report back to
 * this object, so it has to be owned by a shared_ptr, which create provides.
 */
#include "groups/ZATeamDetailActions.h"

#include "core/ZALogService.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEWebImageManager.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "friends/ZAFriendSelectViewController.h"
#include "groups/GroupViews.h"
#include "groups/ZATeamDetailTableViewCell.h"
#include "groups/ZATeamDetailViewController.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamTopicData.h"
#include "groups/ZATeamTopicLike.h"
#include "groups/ZATeamTopicListData.h"
#include "layout/Uniview.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Saturating.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

namespace {

// Tags of the confirmation alert, telling didDismissWithButtonIndex which action was agreed to.
constexpr int kDeleteTopic = 1;
constexpr int kRemoveAuthor = 2;

// Reads a flag as text: an empty string, "0" and "false" are false, and other text, such as "1",
// is true.
bool truthy(const ZEJson& json, const char* key) {
  std::string text = json.getStringForKey(key);
  return !text.empty() && text != "0" && text != "false";
}

void flash(std::shared_ptr<ui::ProgressHUD> hud, double seconds) {
  if (hud) hud->flashInKeyWindow(seconds);
}

}  // namespace

ZATeamDetailActions::~ZATeamDetailActions() { dropInput(); }

// The button is wired here and not in a constructor because the weak callback needs an object that
// a shared_ptr already owns.
std::shared_ptr<ZATeamDetailActions> ZATeamDetailActions::create(ZATeamDetailViewController& page) {
  auto actions = std::make_shared<ZATeamDetailActions>(page);
  auto& at = actions->atButton_;
  // Made once and kept here, so a comment bar built after an earlier one was dropped gets the same
  // button.
  at = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, 49, 49));
  at->setImage(screen_images::image("globle_@_btn@2x.png"));
  at->setImage(screen_images::image("globle_@_btn_pressed@2x.png"), ui::kStateHighlighted);
  at->addTarget(actions.get(),
                base::weakly(actions, [](ZATeamDetailActions& me, ui::Control&) { me.atButtonClicked(); }),
                ui::kTouchUpInside);
  return actions;
}

// The handlers read the tag when the tap happens, so the like button, comment button and avatar
// must carry the index of the topic their cell currently shows. The callbacks hold this object
// weakly, so a cell does not keep it alive.
void ZATeamDetailActions::wireTopicCell(ZATeamDetailTableViewCell& cell) {
  cell.likeButton().addTarget(
      this,
      base::weakly(this, [](ZATeamDetailActions& me, ui::Control& sender) { me.likeTopic(sender.tag()); }),
      ui::kTouchUpInside);
  cell.commentButton().addTarget(
      this,
      base::weakly(this,
                   [](ZATeamDetailActions& me, ui::Control& sender) { me.commentOnTopic(sender.tag()); }),
      ui::kTouchUpInside);
  cell.flogoView().setTouchDelegate(
      base::weakly(this, [](ZATeamDetailActions& me, ui::View& sender) { me.authorTapped(sender.tag()); }));
  auto delegate = base::sharedFrom<UniviewDelegate>(this);
  cell.fnameView().setDelegate(delegate);
  cell.recordView().setDelegate(delegate);
  cell.addImageClickTarget(
      base::weakly(this, [](ZATeamDetailActions& me, ui::Button& button, const ZEJson& images) {
        me.picturesTapped(button, images.json().arrayValue());
      }));
}

// ---- Like ----

void ZATeamDetailActions::likeTopic(int index) {
  ZEJson topic = page_.topicAt(index);
  const auto& item = topic.json().dictionaryValue();
  // An index without a topic gives no dictionary, and the tap ends here.
  if (!item) return;
  // Counted in the held item, so the row keeps it when it is made again.
  auto likes = ZATeamTopicLike::like(item, page_.shared_from_this(), topic.getObjectForKey("topicid"),
                                     topic.getJsonForKey("user").getObjectForKey("uid"), page_.gidArgument());
  // No new count means there is nothing to show, so the row stays as it is.
  if (!likes) return;
  // The row may have scrolled out of view; the count is in the held item by then, so skipping the
  // label loses nothing.
  if (auto cell = page_.visibleTopicCell(index)) {
    cell->setLikeState();
    cell->likeLabel().setText(std::to_string(*likes));
  }
}

// ---- Comment ----

void ZATeamDetailActions::commentOnTopic(int index) {
  if (auto cell = page_.visibleTopicCell(index)) {
    ui::Button& button = cell->commentButton();
    gfx::Point centre = button.superview()->convertPointTo(button.center(), &page_.tableView());
    // Scrolls so that the button's centre lies 130 points below the table's top edge, and moves
    // the content in that one direction. With the centre at 500 and the offset at 200, the offset
    // becomes 370; an offset of 400 would stay.
    if (page_.tableView().contentOffset().y < centre.y - 130)
      page_.tableView().setContentOffset({0, centre.y - 130}, true);
  }
  // Has to come before the lines below, which use the bar without testing it.
  buildInputView();
  auto list = page_.topics();
  // The prompt names the author, so it is set just for an index inside the current list.
  if (index >= 0 && list && index < static_cast<int>(list->count())) {
    commentActionView_->setPlaceHoldString(
        "评论" + std::string(page_.topicAt(index).getJsonForKey("user").getStringForKey("name")) + "的发言");
    commentActionView_->setTag(index);
  }
  commentActionView_->setStateAnimated(ZAUICommentInputView::kTyping, true);
  // commentInputViewCommitString finds the topic being commented on through this tag.
  commentActionView_->setTag(index);
}

void ZATeamDetailActions::buildInputView() {
  // Creation, buttons and delegation happen once per bar; prepareForComment below runs at each
  // opening, also for a bar that is reused.
  if (!commentActionView_) {
    commentActionView_ = ZAUICommentInputView::inputView(1);
    commentActionView_->removeAllCommonButton();
    commentActionView_->addCommonButton(atButton_);
    commentActionView_->addFaceButton();
    commentActionDelegation_ =
        base::delegation(commentActionView_, base::sharedFrom<ZAUICommentInputDelegate>(this));
  }
  commentActionView_->prepareForComment(base::sharedFrom<ZAUICommentInputDelegate>(this));
}

void ZATeamDetailActions::commentInputViewCommitString(ZAUICommentInputView& bar, const std::string& text) {
  // The topic is the one whose index commentOnTopic left in the bar's tag.
  ZEJson topic = page_.topicAt(bar.tag());
  ZEJson user = topic.getJsonForKey("user");
  // Sent without a sender, so the page is not among the task's senders; answered() recognises the
  // result by category alone.
  auto task = ZETask::createWithSender(nullptr, std::string_view("ZATeamPostComment"), 0, 0);
  task->setArgDict(base::Dictionary::make({{"objtype", "1"},
                                           {"objid", topic.getObjectForKey("topicid")},
                                           {"title", "评论" + std::string(user.getStringForKey("name"))},
                                           {"fuid", ZEBaseData::currentUserId()},
                                           {"gid", page_.gidArgument()},
                                           {"topicid", topic.getObjectForKey("topicid")},
                                           {"content", text}}));
  // The comment goes through the upload queue, while the other tasks made here are added to the
  // engine.
  task->addToUploadQueue();
  // The bar is docked before the text view gives up focus, so the animated close starts from the
  // docked state and not from typing.
  bar.setState(ZAUICommentInputView::kDocked);
  bar.inputViewOfTxt().resignFirstResponder();
  bar.setStateAnimated(ZAUICommentInputView::kClosed, true);
}

void ZATeamDetailActions::commentInputViewClickOut(ZAUICommentInputView&) { closeInput(); }

// Closes the bar but keeps it for the next comment; dropInput is the one that discards it.
void ZATeamDetailActions::closeInput() {
  if (commentActionView_) commentActionView_->setState(ZAUICommentInputView::kClosed);
}

void ZATeamDetailActions::dropInput() {
  // Makes repeated calls harmless, such as the destructor's after the page has already dropped the
  // bar.
  if (!commentActionView_) return;
  // The delegation ends before the view is removed, so the removal reports nothing back here.
  commentActionDelegation_.reset();
  commentActionView_->removeFromSuperview();
  commentActionView_.reset();
}

// ---- Mentions and invitations ----

void ZATeamDetailActions::atButtonClicked() {
  ZALogService::sharedInstance().recordNewFunc(std::string("atfriends"));
  // The bar makes room for the friend picker; choosing friends or cancelling puts it back into
  // typing.
  if (commentActionView_) commentActionView_->setStateAnimated(ZAUICommentInputView::kClosed, true);
  auto picker =
      ZAFriendSelectViewController::presentFromController(ZEFrameShell::shared().containerControllr());
  if (!picker) return;
  // Both pickers answer to the same delegate methods, and the tag is what tells a mention from an
  // invitation.
  picker->setTag(kMentionPicker);
  picker->setDelegate(base::sharedFrom<ZAFriendSelectDelegate>(this));
}

void ZATeamDetailActions::invite() {
  ZALogService::sharedInstance().recordNewFunc(std::string("invite"));
  auto picker =
      ZAFriendSelectViewController::presentFromController(ZEFrameShell::shared().containerControllr());
  if (!picker) return;
  picker->setTag(kInvitePicker);
  picker->setDelegate(base::sharedFrom<ZAFriendSelectDelegate>(this));
}

void ZATeamDetailActions::zaFriendSelectDidSelected(ui::ViewController& picker,
                                                    const base::ArrayRef& result) {
  auto* select = dynamic_cast<ZAFriendSelectViewController*>(&picker);
  int tag = select ? select->tag() : 0;
  if (tag == kInvitePicker) {
    // Nobody chosen is no invitation.
    std::string ids;
    // A null result skips the loop and leaves ids empty, which ends the invitation below. Entries
    // without a fuid are passed over, so "12", "" and "34" give "12,34" with no stray comma.
    for (std::size_t i = 0; result && i < result->count(); ++i) {
      std::string fuid = ZEJson::jsonWithObject(result->at(i)).getStringForKey("fuid");
      if (fuid.empty()) continue;
      ids += (ids.empty() ? "" : ",") + fuid;
    }
    if (ids.empty()) return;
    auto task = ZETask::createWithSender(page_.shared_from_this(),
                                         std::string_view(ZATeamInviteData::kCategory), 0, page_.groupId());
    task->setArgDict(
        base::Dictionary::make({{"TEAM_INVITE_GID", page_.gidArgument()}, {"TEAM_INVITE_IDS", ids}}));
    // The page starts observing the category before the task is added, so the answer cannot come
    // ahead of the registration.
    ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(&page_),
                                               ZATeamInviteData::kCategory);
    ZEEngine::sharedInstance().addTask(task);
  } else if (tag == kMentionPicker) {
    // The bar may have been dropped while the picker was open, and an empty choice has nothing to
    // insert.
    if (!result || result->empty() || !commentActionView_) return;
    commentActionView_->insertMentions(result);
    commentActionView_->setState(ZAUICommentInputView::kTyping);
  }
}

void ZATeamDetailActions::zaFriendSelectCancelSelecte(ui::ViewController& picker) {
  auto* select = dynamic_cast<ZAFriendSelectViewController*>(&picker);
  // A cancelled invitation leaves a bar that is open alone.
  if (select && select->tag() == kInvitePicker) return;
  // Waits 0.1 seconds before typing resumes. The bar is tested inside the callback because it can
  // be dropped during the wait, and the weak callback covers this object going away.
  base::RunLoop::main().callLater(&page_, 0.1, base::weakly(this, [](ZATeamDetailActions& me) {
    if (me.commentActionView_) me.commentActionView_->setState(ZAUICommentInputView::kTyping);
  }));
}

// ---- Author ----

void ZATeamDetailActions::authorTapped(int index) {
  ZEJson user = page_.topicAt(index).getJsonForKey("user");
  if (!user.json().isDictionary()) return;
  // The moderation sheet is for an admin tapping someone who is neither themselves nor another
  // admin. In the remaining cases the tap goes straight to the profile.
  if (page_.isAdmin() && user.getIdForKey("uid").value() != ZEBaseData::signedInUid() &&
      !truthy(user, "is_admin")) {
    std::string name = user.getStringForKey("name");
    sheet_ = std::make_shared<ui::ActionSheet>(
        "", this, "取消", "",
        std::vector<std::string>{"访问" + name + "的主页", "删除" + name + "的发言",
                                 "将" + name + "移出小组"});
    // Carries the topic's index over to clickedButtonAtIndex.
    sheet_->setTag(index);
    if (auto* window = ui::Application::shared().keyWindow()) sheet_->showInView(*window);
    return;
  }
  openProfile(user);
}

void ZATeamDetailActions::openProfile(const ZEJson& user) {
  if (!page_.context()) return;
  page_.context()->pushWidget(&page_, "ZAProfileViewController", group_views::profileArguments(user), true);
}

void ZATeamDetailActions::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // Counts from the first of the three titles. If that button has index 1, a tap on index 3 gives
  // choice 2, the removal from the group.
  int choice = index - sheet.firstOtherButtonIndex();
  if (index == sheet.cancelButtonIndex() || choice < 0 || choice > 2) return;
  ZEJson user = page_.topicAt(sheet.tag()).getJsonForKey("user");
  if (choice == 0) {
    openProfile(user);
    return;
  }
  std::string name = user.getStringForKey("name");
  std::string message = choice == 1 ? "确定删除" + name + "的发言？" : "将" + name + "移出小组？";
  // The confirming title stands in the cancel button's place, which makes it button 0;
  // didDismissWithButtonIndex acts on 0 and ignores the other button. Swapping the titles would
  // turn a refusal into consent.
  confirm_ = std::make_shared<ui::AlertView>("", message, this, "确定", std::vector<std::string>{"取消"});
  confirm_->setTag(choice == 1 ? kDeleteTopic : kRemoveAuthor);
  // The alert's tag already says which action is meant, so the topic's index is kept in a field.
  index_ = sheet.tag();
  confirm_->show();
}

void ZATeamDetailActions::didDismissWithButtonIndex(ui::AlertView& alert, int index) {
  if (index != 0) return;
  // Looked up again when the alert closes; if the index holds no topic by then, nothing is sent.
  ZEJson topic = page_.topicAt(index_);
  if (!topic.json().isDictionary()) return;
  ZEJson user = topic.getJsonForKey("user");
  std::shared_ptr<ZETask> task;
  if (alert.tag() == kRemoveAuthor) {
    // The page is the sender in both branches, and answered() checks for that before it shows the
    // success message.
    task = ZETask::createWithSender(page_.shared_from_this(),
                                    std::string_view(ZATeamQuitGroupData::kCategory), 0, 0);
    task->setArgDict(base::Dictionary::make(
        {{"gids", topic.getObjectForKey("gid")}, {"uid", user.getObjectForKey("uid")}, {"admin", "1"}}));
  } else if (alert.tag() == kDeleteTopic) {
    task = ZETask::createWithSender(page_.shared_from_this(),
                                    std::string_view(ZATeamAdminDeleteGroupTopic::kCategory), 0, 0);
    task->setArgDict(base::Dictionary::make({{"authorid", user.getObjectForKey("uid")},
                                             {"topicid", topic.getObjectForKey("topicid")},
                                             {"gid", topic.getObjectForKey("gid")}}));
  }
  // Stays null when the alert's tag is neither of the two actions.
  if (task) ZEEngine::sharedInstance().addTask(task);
}

// ---- Pictures ----

void ZATeamDetailActions::picturesTapped(ui::Button& button, const base::ArrayRef& images) {
  // Stored before the viewer opens, because the viewer asks for the count and the pictures through
  // the methods below.
  images_ = images;
  pictureDetailView_ =
      base::ClassRegistry::createAs<ZAPictureDetailViewing>(ZAPictureDetailViewing::kClassName);
  // The viewer is created by class name through the registry and may come back null, in which case
  // the tap does nothing.
  if (!pictureDetailView_) return;
  pictureHooks_ = ZAPictureDetailViewing::hook(pictureDetailView_, this);
  // Converting to a null view gives window coordinates, the space the zoom starts from; a button
  // without a parent falls back to its own frame.
  gfx::Rect from =
      button.superview() ? button.superview()->convertRectTo(button.frame(), nullptr) : button.frame();
  pictureDetailView_->showInWindowfromRect(from, gfx::Image(), ZAPictureDetailViewing::kAnimateZoom);
  // The button's tag is the position of its picture in images, so the viewer opens on the one
  // tapped.
  pictureDetailView_->scrollToIndex(button.tag());
}

int ZATeamDetailActions::ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) {
  return images_ ? static_cast<int>(images_->count()) : 0;
}

ZAPictureDetailPicture ZATeamDetailActions::ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&,
                                                                          ui::IndexPath indexPath) {
  // A row outside the list, or an entry that is not text, yields an empty picture.
  if (!images_ || indexPath.row < 0 || indexPath.row >= static_cast<int>(images_->count())) return {};
  const base::Value& url = images_->at(static_cast<std::size_t>(indexPath.row));
  if (!url.isString()) return {};
  std::string address(url.stringValue());
  ZAPictureDetailPicture picture;
  if (auto image = ui::ImageCache::shared().imageFromKey(address)) {
    picture.image = *image;
    return picture;
  }
  // Not cached yet: the download starts with the page as its delegate and an empty picture is
  // returned for now. After pictureArrived reloads the viewer, a later request for this row can be
  // met from the cache.
  ui::ImageDownloader::shared().download(address, base::sharedFrom<ui::ImageDownloaderDelegate>(&page_), 0,
                                         ui::ImageDownloadKind::Image,
                                         base::Dictionary::make({{"imageType", "picture"}}));
  return picture;
}

void ZATeamDetailActions::ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int) {
  // The viewer is used before the fields are reset, since pictureDetailView_ may hold the last
  // reference to it.
  viewer.hideInView();
  pictureHooks_.reset();
  pictureDetailView_.reset();
}

void ZATeamDetailActions::pictureArrived() {
  // A picture can arrive after the viewer was closed; then there is nothing to reload.
  if (pictureDetailView_) pictureDetailView_->reload();
}

// ---- Taps in the name and the text ----

void ZATeamDetailActions::touchUpUniview(Uniview&, const base::Value& elementInfo, const base::Value&) {
  Model2UICommonAction::handleCommonMessages(elementInfo, page_.context(), &page_);
}

// ---- Answers of the actions ----

bool ZATeamDetailActions::answered(const std::shared_ptr<ZETask>& task) {
  // Returns true for the categories dealt with here and false for others, which the caller has to
  // handle itself.
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamAdminDeleteGroupTopic::kCategory) {
    // A delete from a topic page above tells the user there; this page says only its own.
    ZATeamTopicListBase::topicDeleteOnAll(task);
    if (task->senders()->contains(&page_)) flash(ZALumapaneHelper::buildSuccessHUB("删除成功"), 2.0);
  } else if (category == ZATeamQuitGroupData::kCategory) {
    // The message appears just when this page sent the removal, as with deletes.
    if (task->senders()->contains(&page_)) flash(ZALumapaneHelper::buildSuccessHUB("删除成功"), 2.0);
  } else if (category == "ZATeamPostComment") {
    ZATeamTopicListBase::onTopicCommentPosted(task);
  } else {
    // A like counts as handled with no further work, because likeTopic updated the item and the
    // row when the button was tapped.
    return category == "ZATeamLikeTopicData";
  }
  return true;
}
