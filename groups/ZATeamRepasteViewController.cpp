#include "groups/ZATeamRepasteViewController.h"

#include <cmath>

#include "core/ZAConfigs.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "feed/ZAFeedImageView.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ScreenImages.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "groups/ZATeamDetailCommentTableViewCell.h"
#include "groups/ZATeamDetailFavTableViewCell.h"
#include "groups/ZATeamTopicData.h"
#include "layout/Uniview.h"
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

ZEJson held(const char* category, std::int64_t id) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  return data ? data->getZEJsonObjectForID(id) : ZEJson();
}

// Where a comment keeps its row height.
constexpr const char* kHeightKey = "kTeamComment_Double_Height";

ui::TableViewCellRef emptyCell(const char* text) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  cell->setBackgroundColor(gfx::Color::clear());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& label = cell->textLabel();
  label.setText(text);
  label.setFont(gfx::Font::systemFont(14));
  label.setTextColor(gfx::Color::hex(0x999999));
  label.setTextAlignment(ui::TextAlignment::Center);
  return cell;
}

}  // namespace

ZATeamRepasteViewController::ZATeamRepasteViewController() = default;

ZATeamRepasteViewController::~ZATeamRepasteViewController() {
  base::RunLoop::main().cancelCalls(this);
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (pictures_) pictures_->cancel();
  if (inputBar_) {
    inputBar_->setDelegate({});
    inputBar_->removeFromSuperview();
  }
  for (const auto& button : {likeButton_, shareButton_, atButton_})
    if (button) button->removeTarget(this);
  if (pictureDetailView_) {
    pictureDetailView_->setDelegate(nullptr);
    pictureDetailView_->setSourceDelegate(nullptr);
  }
}

std::shared_ptr<ZATeamRepasteViewController> ZATeamRepasteViewController::self() {
  return base::sharedFrom<ZATeamRepasteViewController>(this);
}

std::shared_ptr<ZEDataObserver> ZATeamRepasteViewController::observer() {
  return std::static_pointer_cast<ZEDataObserver>(self());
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
  return dict && dict->isMutable() ? dict : nullptr;
}

base::ArrayRef ZATeamRepasteViewController::heldArray(const char* category, const char* key) const {
  base::ArrayRef array =
      held(category, topicId()).getJsonForKey("data").getJsonForKey(key).json().arrayValue();
  return array && array->isMutable() ? array : nullptr;
}

bool ZATeamRepasteViewController::push(const std::string& uuid, base::Value data) {
  auto* stack = context();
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
  auto root = ZEPullRefreshTableView::makeScreenRoot(tableView_);
  // The table ends above the input bar resting at the foot of the screen.
  gfx::Rect b = root->bounds();
  tableView_->setFrame({0, 0, b.width(), b.height() - 44});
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
  buildInputBar();
  std::string title = arg("title");
  navigationItem()->setTitle(title);
  inputBar_->setPlaceHoldString("评论" + title);

  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  buildHeaderViews();
  buildShareView();
  noCommentCell_ = emptyCell("还没有评论，快来抢沙发吧");
  noFavCell_ = emptyCell("还没有人收藏");
  std::weak_ptr<ZATeamRepasteViewController> weak = self();
  pictures_ = TablePictureLoader::create(
      tableView_,
      [weak](ui::IndexPath row) {
        auto me = weak.lock();
        if (!me) return std::vector<std::string>{};
        ZEJson list = me->shownList();
        if (row.row >= static_cast<int>(list.count())) return std::vector<std::string>{};
        const ZEJson& item = list.getJsonForIndex(row.row);
        return me->isShowingCommentList_ ? ZATeamDetailCommentTableViewCell::imageDownloadTaskArray(item)
                                         : ZATeamDetailFavTableViewCell::imageDownloadTaskArray(item);
      },
      [weak](ui::IndexPath row, int, const gfx::Image&) {
        if (auto me = weak.lock()) me->reloadOneRow(row);
      });

  isShowingCommentList_ = true;
  _updateCommentFaveState();
  _setCommentNum(0, 0);
  refreshTopicDetailData();
  refreshCommentListData();
  refreshFavListData();
  shareButton_->setEnabled(false);
}

void ZATeamRepasteViewController::viewDidUnload() {
  if (pictures_) pictures_->cancel();
  pictures_.reset();
  tableView_.reset();
  headerView_.reset();
  headerBgColorView_.reset();
  logoView_.reset();
  nameView_.reset();
  repasteContentView_.reset();
  admin_.reset();
  shadowImageView_.reset();
  timeLabel_.reset();
  imageView_.reset();
  lineView1_.reset();
  lineView2_.reset();
  lineView3_.reset();
  lineView4_.reset();
  visitorLogoArray_ = {};
  visitoreButton_.reset();
  reportButton_.reset();
  audioView_.reset();
  tabStrip_.reset();
  commentButton_.reset();
  favButton_.reset();
  commentIconView_.reset();
  favIconView_.reset();
  arrowImageView_.reset();
  commentLabel_.reset();
  favLabel_.reset();
  noCommentCell_.reset();
  noFavCell_.reset();
  snsShareView_.reset();
  shareCatcher_.reset();
  pictureDetailView_.reset();
  ZEBaseViewController::viewDidUnload();
}

void ZATeamRepasteViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  if (inputBar_) inputBar_->setState(ZAUICommentInputView::kDocked);
}

void ZATeamRepasteViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  if (inputBar_) inputBar_->setState(ZAUICommentInputView::kClosed);
}

void ZATeamRepasteViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  hideLoading();
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (pictures_) pictures_->cancel();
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
  if (observe) ZEEngine::sharedInstance().addDataObserver(observer(), category);
  return task;
}

void ZATeamRepasteViewController::refreshTopicDetailData() {
  if (tableView_) tableView_->startRefresh(true);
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

void ZATeamRepasteViewController::tableViewNeedRefresh(ZEPullRefreshTableView&) {
  refreshTopicDetailData();
  refreshCommentListData();
  refreshFavListData();
}

bool ZATeamRepasteViewController::isMine(const ZETask& task) const {
  return task.senders() && task.senders()->contains(this);
}

void ZATeamRepasteViewController::topicDeleted() {
  ZALumapaneHelper::buildFailedHUB("发言已删除")->flashInKeyWindow(1.0);
  base::RunLoop::main().callLater(this, 0.5, base::weakly(this, [](ZATeamRepasteViewController& me) {
                                    if (auto* stack = me.context()) stack->popWidget(&me);
                                  }));
}

void ZATeamRepasteViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  bool forThisTopic = task->dataID() == topicId();
  if (category == ZATeamGetTopicDetailData::kCategory) {
    if (!forThisTopic) return;
    if (std::string(detail().getStringForKey("errno")) == "40003") {
      topicDeleted();
      return;
    }
    if (tableView_) tableView_->refreshFinished();
    _updateHeaderUI();
    updateLikeState();
    updateSNSShareState();
  } else if (category == ZATeamCommentListData::kCategory) {
    if (!forThisTopic) return;
    if (isShowingCommentList_) reloadShownList(true);
  } else if (category == ZATeamTopicCollectListData::kCategory) {
    if (forThisTopic && !isShowingCommentList_) reloadShownList(true);
  } else if (category == kCommentCategory) {
    commentSent(task);
  } else if (isMine(*task)) {
    actionSucceeded(category, task);
  }
}

void ZATeamRepasteViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                       const base::Error&) {
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamGetTopicDetailData::kCategory) {
    if (task->dataID() == topicId() && tableView_) tableView_->refreshFinished();
  } else if (category != ZATeamCommentListData::kCategory &&
             category != ZATeamTopicCollectListData::kCategory && category != kCommentCategory &&
             isMine(*task)) {
    actionFailed(category);
  }
}

// ---- Rows ----

void ZATeamRepasteViewController::reloadShownList(bool images) {
  if (!tableView_) return;
  tableView_->reloadData();
  if (images) loadImagesForOnscreenRows();
}

void ZATeamRepasteViewController::loadImagesForOnscreenRows() {
  if (pictures_) pictures_->loadVisibleRows();
}

void ZATeamRepasteViewController::commentButtonPressed() {
  isShowingCommentList_ = true;
  _updateCommentFaveState();
  ZEJson d = detail();
  _setCommentNum(d.getCountForKey("cnum"), d.getCountForKey("collectnum"));
  base::RunLoop::main().post(base::weakly(this, [](ZATeamRepasteViewController& me) {
    if (me.tableView_) me.tableView_->reloadData();
  }));
  loadImagesForOnscreenRows();
}

void ZATeamRepasteViewController::favButtonPressed() {
  isShowingCommentList_ = false;
  _updateCommentFaveState();
  ZEJson d = detail();
  _setCommentNum(d.getCountForKey("cnum"), d.getCountForKey("collectnum"));
  base::RunLoop::main().post(base::weakly(this, [](ZATeamRepasteViewController& me) {
    if (me.tableView_) me.tableView_->reloadData();
  }));
}

int ZATeamRepasteViewController::numberOfRows(ui::TableView&, int) {
  // The table asks for the count first, then for each row: the rows are read from
  // this list until the next count.
  rows_ = shownList();
  std::size_t n = rows_.count();
  return n == 0 ? 1 : static_cast<int>(n);
}

ui::TableViewCellRef ZATeamRepasteViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  ZEJson list = shownList();
  int count = static_cast<int>(list.count());
  if (count == 0) return isShowingCommentList_ ? noCommentCell_ : noFavCell_;
  if (pictures_) pictures_->rowMade();
  int r = path.row;
  const ZEJson& item = list.getJsonForIndex(r);
  std::weak_ptr<ZATeamRepasteViewController> weak = self();
  if (isShowingCommentList_) {
    auto cell = std::dynamic_pointer_cast<ZATeamDetailCommentTableViewCell>(
        table.dequeueReusableCell(ZATeamDetailCommentTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<ZATeamDetailCommentTableViewCell>();
    cell->setInfo(&item);
    // Lines close a thread: they show when the next row starts a new one.
    if (r + 1 < count && ZATeamDetailCommentTableViewCell::isMainComment(list.getJsonForIndex(r + 1))) {
      cell->lineView1().setHidden(false);
      cell->lineView2().setHidden(false);
    }
    cell->flogoView().setTag(r);
    cell->flogoView().setTouchDelegate([weak, r](ui::View&) {
      auto me = weak.lock();
      if (!me) return;
      ZEJson list = me->commentList();
      if (r < static_cast<int>(list.count())) me->openProfile(list.getJsonForIndex(r).getJsonForKey("user"));
    });
    cell->replyButton().setTag(r);
    cell->replyButton().removeTarget(this);
    cell->replyButton().addTarget(
        this, base::weakly(this, [r](ZATeamRepasteViewController& me) { me._cellReplyButtonPressed(r); }),
        ui::kTouchUpInside);
    cell->contentUniView().setDelegate(std::static_pointer_cast<UniviewDelegate>(self()));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ZATeamDetailFavTableViewCell>(
      table.dequeueReusableCell(ZATeamDetailFavTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ZATeamDetailFavTableViewCell>();
  cell->setInfo(&item);
  cell->flogoView().setTag(r);
  cell->flogoView().setTouchDelegate([weak, r](ui::View&) {
    auto me = weak.lock();
    if (!me) return;
    ZEJson list = me->favList();
    if (r < static_cast<int>(list.count())) me->openProfile(list.getJsonForIndex(r));
  });
  cell->contentUniView().setDelegate(std::static_pointer_cast<UniviewDelegate>(self()));
  return cell;
}

double ZATeamRepasteViewController::heightForRow(ui::TableView& table, ui::IndexPath path) {
  const ZEJson& list = rows_;
  if (list.count() == 0 || path.row >= static_cast<int>(list.count())) {
    double header = headerView_ ? headerView_->frame().height() : 0;
    double h = std::floor(table.bounds().height() - header);
    return h > 0 ? h : 100;
  }
  if (!isShowingCommentList_) return ZATeamDetailFavTableViewCell::kHeight;
  const ZEJson& item = list.getJsonForIndex(path.row);
  // A comment's height is laid out once and kept in it: the table asks for every
  // row's height on each reload, and a later visit finds the comments measured.
  const base::Value& known = item.getObjectForKey(kHeightKey);
  if (known.isDouble()) return known.doubleValue();
  double h = ZATeamDetailCommentTableViewCell::height(&item);
  if (const auto& dict = item.json().dictionaryValue(); dict && dict->isMutable()) dict->set(kHeightKey, h);
  return h;
}

void ZATeamRepasteViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
}

// Only a row still on screen and still in the list takes its picture.
void ZATeamRepasteViewController::reloadOneRow(ui::IndexPath path) {
  if (!tableView_) return;
  if (path.section >= tableView_->numberOfSections() || path.row >= tableView_->numberOfRows(path.section))
    return;
  ZEJson list = shownList();
  if (path.row >= static_cast<int>(list.count())) return;
  auto cell = tableView_->cellForRow(path);
  const ZEJson& item = list.getJsonForIndex(path.row);
  if (auto comment = std::dynamic_pointer_cast<ZATeamDetailCommentTableViewCell>(cell))
    comment->setInfo(&item);
  else if (auto fav = std::dynamic_pointer_cast<ZATeamDetailFavTableViewCell>(cell))
    fav->setInfo(&item);
  if (pictureDetailView_) pictureDetailView_->reload();
}

void ZATeamRepasteViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (pictures_) pictures_->scrollViewWillBeginDragging();
}

void ZATeamRepasteViewController::scrollViewWillBeginDecelerating(ui::ScrollView&) {
  if (pictures_) pictures_->scrollViewWillBeginDecelerating();
}

void ZATeamRepasteViewController::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
  if (pictures_) pictures_->scrollViewDidEndDragging(decelerate);
}

void ZATeamRepasteViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
  if (pictures_) pictures_->scrollViewDidEndDecelerating();
}

// ---- Taps ----

void ZATeamRepasteViewController::touchUpUniview(Uniview&, const base::Value& elementInfo,
                                                 const base::Value&) {
  Model2UICommonAction::handleCommonMessages(elementInfo, context(), this);
}

void ZATeamRepasteViewController::headerLogoButtonPressed() { openProfile(detail().getJsonForKey("author")); }

void ZATeamRepasteViewController::visitorLogoButtonPressed(int index) {
  ZEJson likers = detail().getJsonForKey("list");
  if (index >= 0 && index < static_cast<int>(likers.count())) openProfile(likers.getJsonForIndex(index));
}

void ZATeamRepasteViewController::visitorButtonPressed() {
  ZEJson entry = ZEJson::jsonWithObject(data());
  push("ZATeamFriendListViewController",
       base::Value(base::Dictionary::make({{"title", "赞过的人"},
                                           {"gid", entry.getObjectForKey("gid")},
                                           {"type", 1},
                                           {"topicid", entry.getObjectForKey("topicid")}})));
}

void ZATeamRepasteViewController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                           const ui::ImageDownloadResult& result) {
  if (result.userInfo && result.userInfo->contains("logoImage") && logoView_ && !result.image.isNull())
    logoView_->setImageSex(result.image, 0);
  if (pictureDetailView_) pictureDetailView_->reload();
}

// ---- Picture viewer ----

void ZATeamRepasteViewController::_imageButtonPressed() {
  if (pictureDetailView_ || !imageView_) return;
  pictureDetailView_ =
      base::ClassRegistry::createAs<ZAPictureDetailViewing>(ZAPictureDetailViewing::kClassName);
  if (!pictureDetailView_) return;
  pictureDetailView_->setSourceDelegate(this);
  pictureDetailView_->setDelegate(this);
  gfx::Rect from = imageView_->convertRectTo(imageView_->bounds(), nullptr);
  pictureDetailView_->showInWindowfromRect(from, gfx::Image(), ZAPictureDetailViewing::kAnimateZoom);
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
  ui::ImageDownloader::shared().download(url, std::static_pointer_cast<ui::ImageDownloaderDelegate>(self()));
  return {};
}

void ZATeamRepasteViewController::ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int) {
  viewer.hideInView();
  viewer.setDelegate(nullptr);
  viewer.setSourceDelegate(nullptr);
  pictureDetailView_.reset();
}
