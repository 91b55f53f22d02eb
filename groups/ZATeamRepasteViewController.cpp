/*
 * Runs a topic page without keeping the topic in it: detail, commentList and favList read the
 * shared data store by category and topicId on each call, so a redraw shows whatever is held at
 * that moment. refreshAll sends three requests, and requestSuccessForTask sorts the answers to the
 * header, the shown list or actions_. views_ holds what belongs to the loaded view and is dropped
 * in viewDidUnload, so several methods check it before use. widgetDidPop ends the page's requests,
 * downloads and observing.
 */
#include "groups/ZATeamRepasteViewController.h"

#include "core/ZAConfigs.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "feed/ZAFeedImageView.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "groups/ZATeamRepasteHeader.h"
#include "groups/ZATeamRepasteList.h"
#include "groups/ZATeamTopicData.h"
#include "layout/Uniview.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(ZATeamRepasteViewController);

namespace {

// A category without a store gives an empty ZEJson, so callers can go on reading keys and counts
// without a check of their own.
ZEJson held(const char* category, std::int64_t id) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  return data ? data->getZEJsonObjectForID(id) : ZEJson();
}

}  // namespace

ZATeamRepasteViewController::ZATeamRepasteViewController() = default;

ZATeamRepasteViewController::~ZATeamRepasteViewController() {
  // The delayed close in topicDeleted is registered under this page, and downloads name it as
  // delegate; both are cancelled here, also for a page that goes away without being popped.
  base::RunLoop::main().cancelCalls(this);
  ui::ImageDownloader::shared().cancelForDelegate(this);
}

std::shared_ptr<ZEDataObserver> ZATeamRepasteViewController::observer() {
  return base::sharedFrom<ZEDataObserver>(this);
}

void ZATeamRepasteViewController::observe(const char* category) {
  ZEEngine::sharedInstance().addDataObserver(observer(), category);
}

std::string ZATeamRepasteViewController::arg(const char* key) const {
  const base::Value& v = ZEJson::jsonWithObject(data()).getObjectForKey(key);
  if (v.isString()) return std::string(v.stringValue());
  return base::Id::textOf(v);
}

std::int64_t ZATeamRepasteViewController::topicId() const {
  return base::Id::of(ZEJson::jsonWithObject(data()).getObjectForKey("topicid")).value();
}

ZEJson ZATeamRepasteViewController::detail() const {
  return held(ZATeamGetTopicDetailData::kCategory, topicId()).getJsonForKey("data");
}

ZEJson ZATeamRepasteViewController::pictures() const {
  ZEJson images = detail().getJsonForKey("image");
  // Callers index arrayValue() directly once the count is above zero, which relies on anything but
  // an array becoming empty here.
  return images.arrayOrEmpty();
}

ZEJson ZATeamRepasteViewController::commentList() const {
  return held(ZATeamCommentListData::kCategory, topicId())
      .getJsonForKey("data")
      .getJsonForKey("comment_list");
}

ZEJson ZATeamRepasteViewController::favList() const {
  return held(ZATeamTopicCollectListData::kCategory, topicId()).getJsonForKey("data").getJsonForKey("list");
}

base::DictionaryRef ZATeamRepasteViewController::detailDict() const {
  base::DictionaryRef dict = detail().json().dictionaryValue();
  // The dictionary is the held one, not a copy made here, so a change to it shows in the next
  // detail(). Null means there is none or it may not be changed, and the caller has to check.
  return dict && dict->isMutable() ? dict : nullptr;
}

base::ArrayRef ZATeamRepasteViewController::heldArray(const char* category, const char* key) const {
  base::ArrayRef array =
      held(category, topicId()).getJsonForKey("data").getJsonForKey(key).json().arrayValue();
  return array && array->isMutable() ? array : nullptr;
}

ZATeamWaitingReplies::Topic ZATeamRepasteViewController::topicOfPage() const {
  return {arg("topicid"), arg("gid"), arg("title")};
}

std::size_t ZATeamRepasteViewController::waitingReplies() const {
  return ZATeamWaitingReplies::shared()->waiting(arg("topicid"));
}

bool ZATeamRepasteViewController::backOrCancel() {
  // The base class gets the first chance. After that an open share panel uses up the press, so the
  // page itself stays until the next one.
  if (ZEBaseViewController::backOrCancel()) return true;
  if (!sharePanelShown()) return false;
  hideSharePanel();
  return true;
}

bool ZATeamRepasteViewController::push(const std::string& uuid, base::Value data) {
  auto* stack = context();
  // False when the page is on no stack or the stack does not take the new page.
  return stack && stack->pushWidget(this, uuid, data);
}

void ZATeamRepasteViewController::openProfile(const ZEJson& user) {
  push("ZAProfileViewController", base::Value(base::Dictionary::make(
                                      {{"UNIVIEW_USER_UID", std::string(user.getStringForKey("uid"))},
                                       {"UNIVIEW_USER_NAME", std::string(user.getStringForKey("name"))},
                                       {"UNIVIEW_USER_LOGO", std::string(user.getStringForKey("logo"))}})));
}

// ---- Life ----

ui::ViewRef ZATeamRepasteViewController::loadView() {
  // makeScreenRoot is handed views_.table to fill in, so the table can be used only after this
  // call.
  auto root = ZEPullRefreshTableView::makeScreenRoot(views_.table);
  // The table ends above the input bar resting at the foot of the screen.
  gfx::Rect b = root->bounds();
  views_.table->setFrame({0, 0, b.width(), b.height() - 44});
  return root;
}

void ZATeamRepasteViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  auto menu = ZANavigationButtonHelper::createNavButton(
      screen_images::image("globle_chat_editor_btn_top@2x.png"), {0, 3, 0, -2});
  menu->addTarget(this, base::weakly(this, &ZATeamRepasteViewController::rightButtonClicked),
                  ui::kTouchUpInside);
  navigationItem()->setRightBarViewItem(menu);
  // actions_ is not part of views_ and outlives an unloaded view, so a second load keeps the one
  // it has.
  if (!actions_) actions_ = ZATeamRepasteActions::create(*this);
  std::string title = arg("title");
  navigationItem()->setTitle(title);
  inputBar()->setPlaceHoldString("评论" + title);

  views_.list = ZATeamRepasteList::create(*this, views_.table);
  views_.header = ZATeamRepasteHeader::create(*this);
  // The header is assigned before this call, which does nothing without it. A topic still held
  // from before is drawn at once, ahead of the new answer.
  _updateHeaderUI();
  actions_->buildSharePanel(*view(), views_.sharePanel, views_.shareCatcher);

  isShowingCommentList_ = true;
  _updateCommentFaveState();
  // Sets both tabs back to their bare words, also when the update above had counts from a held
  // topic. The counts return with the detail answer or when a tab is pressed.
  _setCommentNum(0, 0);
  refreshAll();
  // Sharing waits for the topic: the detail answer leads to updateShareState in
  // requestSuccessForTask.
  shareButton().setEnabled(false);
}

void ZATeamRepasteViewController::viewDidUnload() {
  // Drops the header, list, table and any open picture viewer together. Answers can still arrive
  // afterwards, which is why the handlers test views_ members first.
  views_ = {};
  ZEBaseViewController::viewDidUnload();
}

void ZATeamRepasteViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  if (auto* bar = inputBar()) bar->setState(ZAUICommentInputView::kDocked);
}

void ZATeamRepasteViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  if (auto* bar = inputBar()) bar->setState(ZAUICommentInputView::kClosed);
}

void ZATeamRepasteViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  if (actions_) actions_->hideLoading();
  // Requests carry the page as sender and downloads carry it as delegate, so each kind is
  // cancelled by that same pointer.
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (views_.list) views_.list->cancelPictures();
  // A page that has left hears nothing more: it would otherwise patch the lists
  // again for every comment written on any page after it.
  ZEEngine::sharedInstance().removeDataObserver(observer());
}

// ---- Loading ----

std::shared_ptr<ZETask> ZATeamRepasteViewController::sendTask(const char* category, std::int64_t id,
                                                              base::DictionaryRef args, bool observe) {
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(category), 0, id);
  task->setArgDict(std::move(args));
  ZEEngine::sharedInstance().addTask(task);
  // The parameter hides the method of the same name, hence this->. An observer also hears of tasks
  // that other pages sent in the category, so requestSuccessForTask has to compare the task's id
  // with this topic's.
  if (observe) this->observe(category);
  return task;
}

void ZATeamRepasteViewController::refreshTopicDetailData() {
  // The matching refreshFinished comes with the detail answer or its failure. The answers for
  // comments and collectors do not end the refresh.
  if (views_.table) views_.table->startRefresh(true);
  sendTask(ZATeamGetTopicDetailData::kCategory, topicId(),
           base::Dictionary::make(
               {{"fuid", ZEBaseData::currentUserId()}, {"topicid", arg("topicid")}, {"gid", arg("gid")}}));
}

void ZATeamRepasteViewController::refreshCommentListData() {
  // Comments belong to a topic of a group: without both there is nothing to ask.
  ZEJson entry = ZEJson::jsonWithObject(data());
  if (entry.getObjectForKey("topicid").isAbsent() || entry.getObjectForKey("gid").isAbsent()) return;
  sendTask(ZATeamCommentListData::kCategory, topicId(),
           base::Dictionary::make({{"topicid", arg("topicid")}, {"gid", arg("gid")}}));
}

void ZATeamRepasteViewController::refreshFavListData() {
  sendTask(ZATeamTopicCollectListData::kCategory, topicId(),
           base::Dictionary::make({{"fuid", ZEBaseData::currentUserId()}, {"topicid", arg("topicid")}}));
}

// The three answers may come in any order; each is drawn by itself in requestSuccessForTask and
// waits for none of the others.
void ZATeamRepasteViewController::refreshAll() {
  refreshTopicDetailData();
  refreshCommentListData();
  refreshFavListData();
}

bool ZATeamRepasteViewController::isMine(const ZETask& task) const {
  // Tells the page's own tasks from those it merely observes. A task without senders counts as not
  // its own.
  return task.senders() && task.senders()->contains(this);
}

void ZATeamRepasteViewController::close() {
  if (auto* stack = context()) stack->popWidget(this);
}

void ZATeamRepasteViewController::topicDeleted() {
  // The message is shown in the key window and not in the page, so it can stay up when the page
  // closes at 0.5, halfway through its 1.0.
  ZALumapaneHelper::buildFailedHUB("发言已删除")->flashInKeyWindow(1.0);
  base::RunLoop::main().callLater(this, 0.5, base::weakly(this, &ZATeamRepasteViewController::close));
}

void ZATeamRepasteViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  bool forThisTopic = task->dataID() == topicId();
  if (category == ZATeamGetTopicDetailData::kCategory) {
    if (!forThisTopic) return;
    // A deleted topic arrives as a successful task whose data carries an errno, so it is caught
    // here and not in requestFailedForTask. The return keeps the header from being drawn from that
    // answer.
    if (std::string(detail().getStringForKey("errno")) == "40003") {
      topicDeleted();
      return;
    }
    if (views_.table) views_.table->refreshFinished();
    _updateHeaderUI();
    if (actions_) {
      actions_->updateLikeState();
      actions_->updateShareState();
    }
  } else if (category == ZATeamCommentListData::kCategory) {
    if (!forThisTopic) return;
    // Only the tab on show is reloaded. An answer for the other tab stays in the store and is read
    // when that tab is chosen.
    if (isShowingCommentList_) reloadShownList(true);
  } else if (category == ZATeamTopicCollectListData::kCategory) {
    if (forThisTopic && !isShowingCommentList_) reloadShownList(true);
  } else if (category == kCommentCategory) {
    // Passed on without comparing ids, so commentSent also gets comments that belong to other
    // topics.
    if (actions_) actions_->commentSent(task);
  } else if (isMine(*task) && actions_) {
    actions_->succeeded(category, task);
  }
}

void ZATeamRepasteViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                       const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamGetTopicDetailData::kCategory) {
    // Ends the pull on failure too, or the table would go on showing a refresh. Failed comment,
    // collector and comment sending tasks are left alone here, and other failures reach actions_
    // only for the page's own tasks.
    if (task->dataID() == topicId() && views_.table) views_.table->refreshFinished();
  } else if (category != ZATeamCommentListData::kCategory &&
             category != ZATeamTopicCollectListData::kCategory && category != kCommentCategory &&
             isMine(*task) && actions_) {
    actions_->failed(category);
  }
}

// ---- Header ----

void ZATeamRepasteViewController::_updateHeaderUI() {
  if (views_.header) views_.header->update(views_.table.get());
}

void ZATeamRepasteViewController::_updateCommentFaveState() {
  if (views_.header) views_.header->showTab(isShowingCommentList_);
}

void ZATeamRepasteViewController::_setCommentNum(std::int64_t commentNum, std::int64_t favNum) {
  if (views_.header) views_.header->setCounts(commentNum, favNum);
}

double ZATeamRepasteViewController::headerHeight() const {
  // The list takes this from the table's height to size the row for an empty list; 0 leaves that
  // row the full height.
  return views_.header ? views_.header->view().frame().height() : 0;
}

// This accessor and those below use views_.header unchecked, so they may be called only between
// viewDidLoad and viewDidUnload.
ui::Button& ZATeamRepasteViewController::reportButton() const { return views_.header->reportButton(); }
ui::Button& ZATeamRepasteViewController::visitoreButton() const { return views_.header->likersButton(); }
ui::View& ZATeamRepasteViewController::headerView() const { return views_.header->view(); }
ui::View& ZATeamRepasteViewController::headerBgColorView() const { return views_.header->background(); }
Uniview& ZATeamRepasteViewController::repasteContentView() const { return views_.header->content(); }
ZAFeedImageView& ZATeamRepasteViewController::imageView() const { return views_.header->image(); }
ui::ImageView& ZATeamRepasteViewController::adminBadge() const { return views_.header->adminBadge(); }
ZAHeaderIconView& ZATeamRepasteViewController::visitorLogo(int i) const { return views_.header->liker(i); }
ui::Label& ZATeamRepasteViewController::commentLabel() const { return views_.header->commentLabel(); }
ui::Label& ZATeamRepasteViewController::favLabel() const { return views_.header->favLabel(); }

// ---- Tabs and rows ----

void ZATeamRepasteViewController::reloadShownList(bool images) {
  if (views_.list) views_.list->reload(images);
}

void ZATeamRepasteViewController::loadImagesForOnscreenRows() {
  if (views_.list) views_.list->loadVisibleRows();
}

void ZATeamRepasteViewController::reloadOneRow(ui::IndexPath path) {
  if (views_.list) views_.list->reloadRow(path);
}

// The tab's list comes on the next turn, after the tab strip has changed.
void ZATeamRepasteViewController::showTab(bool comments) {
  isShowingCommentList_ = comments;
  _updateCommentFaveState();
  ZEJson d = detail();
  _setCommentNum(d.getCountForKey("cnum"), d.getCountForKey("collectnum"));
  // The page may be gone or its view unloaded by the time this runs, hence the weak callback and
  // the check on the table.
  base::RunLoop::main().post(base::weakly(this, [](ZATeamRepasteViewController& me) {
    if (me.views_.table) me.views_.table->reloadData();
  }));
}

void ZATeamRepasteViewController::commentButtonPressed() {
  showTab(true);
  loadImagesForOnscreenRows();
}

void ZATeamRepasteViewController::favButtonPressed() { showTab(false); }

// attach makes the list the table's own source, so these forwards serve callers that ask the page.
// They need a loaded view.
int ZATeamRepasteViewController::numberOfRows(ui::TableView& table, int section) {
  return views_.list->numberOfRows(table, section);
}

ui::TableViewCellRef ZATeamRepasteViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  return views_.list->cellForRow(table, path);
}

double ZATeamRepasteViewController::heightForRow(ui::TableView& table, ui::IndexPath path) {
  return views_.list->heightForRow(table, path);
}

// ---- Taps ----

void ZATeamRepasteViewController::touchUpUniview(Uniview&, const base::Value& elementInfo,
                                                 const base::Value&) {
  // Taps in the header's name and text and in the cells of both tabs end here, since the page is
  // set as the delegate of each.
  Model2UICommonAction::handleCommonMessages(elementInfo, context(), this);
}

void ZATeamRepasteViewController::headerLogoButtonPressed() { openProfile(detail().getJsonForKey("author")); }

void ZATeamRepasteViewController::visitorLogoButtonPressed(int index) {
  ZEJson likers = detail().getJsonForKey("list");
  // The likers are read again at the tap, and a newer answer may hold fewer than the avatar's
  // index.
  if (index >= 0 && index < static_cast<int>(likers.count())) openProfile(likers.getJsonForIndex(index));
}

void ZATeamRepasteViewController::visitorButtonPressed() {
  // The ids are handed on just as the page received them, not turned into text by arg.
  ZEJson entry = ZEJson::jsonWithObject(data());
  push("ZATeamFriendListViewController",
       base::Value(base::Dictionary::make({{"title", "赞过的人"},
                                           {"gid", entry.getObjectForKey("gid")},
                                           {"type", 1},
                                           {"topicid", entry.getObjectForKey("topicid")}})));
}

void ZATeamRepasteViewController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                           const ui::ImageDownloadResult& result) {
  TAVELO_CHECK_MAIN_THREAD();
  // Two kinds of download end here. The author's logo carries the logoImage key and goes to the
  // header; a viewer picture has no such key and needs only the reload below. A null image leaves
  // the logo as it was.
  if (result.userInfo && result.userInfo->contains("logoImage") && views_.header && !result.image.isNull())
    views_.header->setLogo(result.image);
  if (views_.pictureDetailView) views_.pictureDetailView->reload();
}

// ---- Picture viewer ----

void ZATeamRepasteViewController::_imageButtonPressed() {
  auto& viewer = views_.pictureDetailView;
  // A viewer still held means one is open, so a second tap does nothing until
  // ZAPictureDetailLeftButtonClick lets it go.
  if (viewer || !views_.header) return;
  viewer = base::ClassRegistry::createAs<ZAPictureDetailViewing>(ZAPictureDetailViewing::kClassName);
  if (!viewer) return;
  // The hooks are kept beside the viewer and released along with it.
  views_.pictureHooks = ZAPictureDetailViewing::hook(viewer, this);
  ZAFeedImageView& image = views_.header->image();
  // With a null target the frame is converted to window coordinates, which is what the viewer
  // needs to zoom out of the header's picture.
  gfx::Rect from = image.convertRectTo(image.bounds(), nullptr);
  viewer->showInWindowfromRect(from, gfx::Image(), ZAPictureDetailViewing::kAnimateZoom);
}

int ZATeamRepasteViewController::ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) {
  return static_cast<int>(pictures().count());
}

ZAPictureDetailPicture ZATeamRepasteViewController::ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&,
                                                                                  ui::IndexPath path) {
  ZEJson images = pictures();
  if (path.row < 0 || path.row >= static_cast<int>(images.count())) return {};
  std::string url;
  const base::Value& entry = images.json().arrayValue()->at(path.row);
  if (entry.isString()) url = std::string(entry.stringValue());
  if (url.empty()) return {};
  if (auto cached = ui::ImageCache::shared().imageFromMemory(url)) return {*cached, nullptr};
  // The viewer gets an empty picture for now. When the download ends, imageDownloaderDidFinish
  // reloads the viewer, which leads it to ask for this picture again.
  ui::ImageDownloader::shared().download(url, base::sharedFrom<ui::ImageDownloaderDelegate>(this));
  return {};
}

void ZATeamRepasteViewController::ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int) {
  // Hide first: viewer refers to the object that pictureDetailView holds, and the reset below may
  // destroy it. With the pointer empty, _imageButtonPressed can open a new viewer.
  viewer.hideInView();
  views_.pictureHooks.reset();
  views_.pictureDetailView.reset();
}
