/*
 * Draws a table of topics straight from the answer the data manager holds: list(), isEmpty() and
 * item() look it up on each call, so a row number is good just until the list changes. A refresh
 * or a request for more sends a task, and its answer comes back through requestSuccessForTask,
 * which takes out the posted comments, and then listAnswered. Cells carry their row in the tags of
 * their controls, and the handlers turn a tag back into a topic through item(). The comment bar
 * and the picture viewer are made on demand and linked to the screen by scoped observations.
 */
#include "groups/ZATeamMyFaveViewController.h"

#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEWebImageManager.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ScreenImages.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "groups/GroupViews.h"
#include "groups/ZATeamDetailTableViewCell.h"
#include "groups/ZATeamLikeTopicData.h"
#include "groups/ZATeamTopicLike.h"
#include "groups/ZATeamTopicListData.h"
#include "layout/Uniview.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Saturating.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Label.h"
#include "profile/ZAPictureDetailView.h"

TAVELO_REGISTER_CLASS(ZATeamMyFaveViewController);

namespace {

constexpr const char* kPostComment = "ZATeamPostComment";
constexpr const char* kCommentTurn = "comment turn";

}  // namespace

ZATeamMyFaveViewController::ZATeamMyFaveViewController() : ZEListScreen({.withdrawOnPop = true}) {}

ZATeamMyFaveViewController::~ZATeamMyFaveViewController() {
  // Delayed calls and downloads are registered under this object, so both must end before it goes,
  // also when the screen is destroyed without a pop.
  base::RunLoop::main().cancelCalls(this);
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
  if (inputView_) inputView_->removeFromSuperview();
}

std::vector<std::string> ZATeamMyFaveViewController::listCategories() const {
  return {ZATeamGetMyCollectListData::kCategory};
}

// The answer is nested: the signed-in user's id as text, then "data", then "list". A missing step
// gives null. The id is read at the time of the call, so a change of account changes the list.
base::ArrayRef ZATeamMyFaveViewController::list() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetMyCollectListData::kCategory);
  const auto& held =
      data ? data->dataDict()->get(ZEBaseData::getIDFromLongLong(ZEBaseData::signedInUid())).dictionaryValue()
           : nullptr;
  const auto& body = held ? held->get("data").dictionaryValue() : nullptr;
  return body ? body->get("list").arrayValue() : nullptr;
}

// False until an answer is held, so a first load shows the closing row and not the message for an
// empty list. An answer whose "data" lacks a "list" counts as empty too.
bool ZATeamMyFaveViewController::isEmpty() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetMyCollectListData::kCategory);
  const auto& held =
      data ? data->dataDict()->get(ZEBaseData::getIDFromLongLong(ZEBaseData::signedInUid())).dictionaryValue()
           : nullptr;
  if (!held || !held->get("data").isDictionary()) return false;
  auto items = list();
  return !items || items->empty();
}

// Null for a row outside the list, which is how the table methods tell the closing row from a
// topic: with 20 topics, rows 0 to 19 give a topic and row 20 gives null. Handlers use the same
// check for a tag whose topic is gone.
base::DictionaryRef ZATeamMyFaveViewController::item(int row) const {
  auto items = list();
  if (!items || row < 0 || row >= static_cast<int>(items->count())) return nullptr;
  return items->at(static_cast<std::size_t>(row)).dictionaryValue();
}

std::shared_ptr<ZATeamDetailTableViewCell> ZATeamMyFaveViewController::topicCell(int row) const {
  return cellAt<ZATeamDetailTableViewCell>(ui::IndexPath::forRow(row, 0));
}

ui::ViewRef ZATeamMyFaveViewController::loadView() {
  auto root = ZEListScreen::loadView();
  emptyCell_ = group_views::plainCell("MyFaveEmptyCell");
  auto label = group_views::label(emptyCell_->contentView(), {20, 120, 280, 40}, 15, 0x999999);
  label->setText("你还没有收藏过发言哦。");
  label->setTextAlignment(ui::TextAlignment::Center);
  return root;
}

void ZATeamMyFaveViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view());
  navigationItem()->setTitle(kTitle);
  makeGetMoreRow("PhotoMoreDataCell");
  // A topic's height lays its text out: rows are measured as they come into sight.
  favTableView().setEstimatedRowHeight(ZATeamDetailTableViewCell::kEstimatedHeight);
  // The loader asks for a row's picture addresses through a weak callback, so it does not keep the
  // screen alive. The closing row has no topic and answers with an empty list.
  setPictureLoader(TablePictureLoader::create(
      listTable(), base::weakly(this, [](ZATeamMyFaveViewController& me, ui::IndexPath row) {
        auto topic = me.item(row.row);
        if (!topic) return std::vector<std::string>{};
        return ZATeamDetailTableViewCell::imageDownloadTaskArray(ZEJson::jsonWithObject(base::Value(topic)));
      })));
  refreshList();
}

void ZATeamMyFaveViewController::viewDidUnload() {
  emptyCell_.reset();
  pictureHooks_ = {};
  pictureDetailView_.reset();
  images_ = ZEJson();
  ZEListScreen::viewDidUnload();
}

void ZATeamMyFaveViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // sendComment gives its tasks no sender, so the screen hears of a posted comment as an observer
  // of the category.
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), kPostComment);
}

void ZATeamMyFaveViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  // The bar goes when the screen leaves sight, and the next tap on a comment button builds a new
  // one.
  dropInputView();
}

void ZATeamMyFaveViewController::widgetDidPop() {
  ZEListScreen::widgetDidPop();
  // Ends the comment turn, which would otherwise renew itself for as long as the object lives, and
  // the downloads started for the viewer.
  base::RunLoop::main().cancelCalls(this);
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
}

void ZATeamMyFaveViewController::refreshList() {
  if (!listTable()) return;
  listTable()->startRefresh(true);
  // Observing starts before the task is added, so that its answer finds the screen listening. The
  // task carries the signed-in uid, which listAnswered compares on return.
  observeLists();
  ZEEngine::sharedInstance().addTask(ZETask::createWithSender(
      shared_from_this(), ZATeamGetMyCollectListData::kCategory, 0, ZEBaseData::signedInUid()));
}

void ZATeamMyFaveViewController::listGetMore() {
  if (getMoreRow()) getMoreRow()->startLoading(true);
  // The category pages from the length of the list it holds.
  ZEEngine::sharedInstance().addTask(ZETask::createWithSender(
      shared_from_this(), ZATeamGetMyCollectListData::kCategory, 1, ZEBaseData::signedInUid()));
}

// ---- Answers ----

void ZATeamMyFaveViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // Comments are sorted out first, as their category is not among listCategories(); the list
  // screen's own handling is skipped for them.
  if (task->dataCategory().text() == kPostComment) {
    ZATeamTopicListBase::onTopicCommentPosted(task);
    return;
  }
  ZEListScreen::requestSuccessForTask(task);
}

// Only the signed-in user's own collections are this list.
void ZATeamMyFaveViewController::listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) {
  // An answer asked for before a change of account carries the earlier uid and is dropped, since
  // list() now reads under the new one.
  if (task->dataID() != ZEBaseData::signedInUid()) return;
  ZEListScreen::listAnswered(list, task);
  scheduleCommentAnimation();
}

void ZATeamMyFaveViewController::scheduleCommentAnimation() {
  // The pending turn is cancelled first, so at most one waits. With kCommentSeconds at 2, answers
  // at 0 s and 1 s give one turn at 3 s; without the cancel two chains would run and the comments
  // would turn twice as often.
  base::RunLoop::main().cancelCalls(this, kCommentTurn);
  base::RunLoop::main().callLater(
      this, kCommentSeconds,
      base::weakly(this, [](ZATeamMyFaveViewController& me) { me._updateCellCommentAnimation(); }),
      kCommentTurn);
}

void ZATeamMyFaveViewController::_updateCellCommentAnimation() {
  if (const auto& table = listTable()) ZATeamDetailTableViewCell::nextCommentsInSight(*table);
  // The turn renews itself, even without a table, until widgetDidPop or the destructor cancels it.
  scheduleCommentAnimation();
}

// ---- Table ----

int ZATeamMyFaveViewController::numberOfRows(ui::TableView&, int) {
  // An empty list has just its message row. Otherwise one row is added for the closing row: 20
  // topics give 21 rows, and no answer yet gives 1.
  if (isEmpty()) return 1;
  auto items = list();
  return static_cast<int>(items ? items->count() : 0) + 1;
}

double ZATeamMyFaveViewController::heightForRow(ui::TableView& table, ui::IndexPath path) {
  // Tested before item(), which is null for row 0 of an empty list and would give the message the
  // height of the closing row.
  if (isEmpty()) return table.bounds().height();
  if (auto topic = item(path.row))
    return ZATeamDetailTableViewCell::height(ZEJson::jsonWithObject(base::Value(topic)));
  return getMoreRow() ? getMoreRow()->frame().height() : 44;
}

ui::TableViewCellRef ZATeamMyFaveViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  if (isEmpty()) {
    emptyCell_->setFrame({0, 0, table.bounds().width(), table.bounds().height()});
    return emptyCell_;
  }
  auto topic = item(path.row);
  if (!topic) return closingRow();
  auto cell = reusableCell<ZATeamDetailTableViewCell>(table, ZATeamDetailTableViewCell::kReuseIdentifier);
  if (!cell) {
    cell = std::make_shared<ZATeamDetailTableViewCell>();
    // Targets go on once per cell; the row comes from the tags.
    cell->likeButton().addTarget(
        this,
        base::weakly(
            this, [](ZATeamMyFaveViewController& me, ui::Control& b) { me._cellLikeButtonPressed(b.tag()); }),
        ui::kTouchUpInside);
    // The handler gets the button itself and not just its tag, since it scrolls the table by the
    // button's position.
    cell->commentButton().addTarget(
        this,
        base::weakly(this, [](ZATeamMyFaveViewController& me,
                              ui::Control& b) { me._cellCommentButtonPressed(static_cast<ui::Button&>(b)); }),
        ui::kTouchUpInside);
    cell->flogoView().setTouchDelegate(base::weakly(
        this, [](ZATeamMyFaveViewController& me, ui::View& v) { me._cellLogoButtonPressed(v.tag()); }));
    cell->addImageClickTarget(
        base::weakly(this, [](ZATeamMyFaveViewController& me, ui::Button& b, const ZEJson& images) {
          me._cellImageButtonPressed(b, images);
        }));
    auto delegate = base::sharedFrom<UniviewDelegate>(this);
    cell->fnameView().setDelegate(delegate);
    cell->recordView().setDelegate(delegate);
  }
  cell->setInfo(ZEJson::jsonWithObject(base::Value(topic)));
  // A reused cell still has the tags of its former row, so they are set anew with the contents;
  // the handlers read them at the time of the tap.
  cell->likeButton().setTag(path.row);
  cell->commentButton().setTag(path.row);
  cell->flogoView().setTag(path.row);
  if (pictureLoader()) pictureLoader()->rowMade();
  return cell;
}

void ZATeamMyFaveViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  auto topic = isEmpty() ? nullptr : item(path.row);
  if (!topic || !context()) return;
  // Set before the reload, because cellForRow takes the topic from the held list again and draws
  // the row from it.
  if (topic->isMutable()) topic->set("unread_news", 0);
  table.reloadRows({path});
  ZEJson t = ZEJson::jsonWithObject(base::Value(topic));
  const ZEJson& user = t.getJsonForKey("user");
  context()->pushWidget(
      this, "ZATeamRepasteViewController",
      base::Value(base::Dictionary::make({{"fuid", user.getObjectForKey("uid")},
                                          {"title", std::string(user.getStringForKey("name")) + "的发言"},
                                          {"gid", t.getObjectForKey("gid")},
                                          {"topicid", t.getObjectForKey("topicid")}})),
      true);
}

// ---- Rows ----

void ZATeamMyFaveViewController::_cellLikeButtonPressed(int row) {
  auto topic = item(row);
  if (!topic) return;
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZATeamLikeTopicData::kCategory);
  ZEJson t = ZEJson::jsonWithObject(base::Value(topic));
  auto likes =
      ZATeamTopicLike::like(topic, shared_from_this(), t.getObjectForKey("topicid"),
                            t.getJsonForKey("user").getObjectForKey("uid"), t.getObjectForKey("gid"));
  // Without a count to show, the cell is left as it is.
  if (!likes) return;
  if (auto cell = topicCell(row)) {
    cell->setLikeState();
    cell->likeLabel().setText(std::to_string(*likes));
  }
}

void ZATeamMyFaveViewController::_cellCommentButtonPressed(ui::Button& button) {
  const int row = button.tag();
  const auto& table = listTable();
  if (!item(row) || !table) return;
  gfx::Point centre =
      button.convertPointTo({button.bounds().width() / 2, button.bounds().height() / 2}, table.get());
  // The centre is in the table's content coordinates, like contentOffset. A button at 500 gives a
  // target of 370, so a table at offset 200 scrolls to 370 and shows the button 130 below its top;
  // a button at 300 gives 170 and the table stays where it is.
  const double target = centre.y - 130;
  if (table->contentOffset().y < target) table->setContentOffset({0, target}, true);
  _buildInputView();
  // The tag ties the bar to its topic: commentInputViewCommitString looks the topic up by it when
  // the text is sent.
  inputView_->setTag(row);
  inputView_->setStateAnimated(ZAUICommentInputView::kTyping, true);
}

void ZATeamMyFaveViewController::_buildInputView() {
  if (!inputView_) {
    inputView_ = ZAUICommentInputView::inputView(1);
    inputView_->addFaceButton();
    if (view()) view()->addSubview(inputView_);
    inputDelegation_ = base::delegation(inputView_, base::sharedFrom<ZAUICommentInputDelegate>(this));
  }
  inputView_->prepareForComment(base::sharedFrom<ZAUICommentInputDelegate>(this));
}

void ZATeamMyFaveViewController::dropInputView() {
  if (!inputView_) return;
  // The link is cut first, so that taking the bar down cannot call back into the screen.
  inputDelegation_.reset();
  inputView_->removeFromSuperview();
  inputView_.reset();
}

void ZATeamMyFaveViewController::sendComment(const base::DictionaryRef& args) {
  auto task = ZETask::createWithSender(nullptr, kPostComment, 0, 0);
  task->setArgDict(args);
  task->addToUploadQueue();
}

void ZATeamMyFaveViewController::commentInputViewCommitString(ZAUICommentInputView& bar,
                                                              const std::string& text) {
  if (auto topic = item(bar.tag())) {
    ZEJson t = ZEJson::jsonWithObject(base::Value(topic));
    // Here "fuid" is the commenting user, while didSelectRow passes the topic's author under the
    // same key. For a comment on the topic itself, "objid" and "topicid" are the same id.
    sendComment(base::Dictionary::make(
        {{"objtype", "1"},
         {"objid", t.getObjectForKey("topicid")},
         {"title", "评论" + std::string(t.getJsonForKey("user").getStringForKey("name"))},
         {"fuid", ZAConfigs::sharedInstance().uid().value_or("")},
         {"gid", t.getObjectForKey("gid")},
         {"topicid", t.getObjectForKey("topicid")},
         {"content", text}}));
  }
  // The bar closes also when its topic is no longer in the list and nothing was sent.
  bar.setState(ZAUICommentInputView::kDocked);
  bar.inputViewOfTxt().resignFirstResponder();
  bar.setStateAnimated(ZAUICommentInputView::kClosed, true);
}

void ZATeamMyFaveViewController::commentInputViewClickOut(ZAUICommentInputView& bar) {
  bar.setState(ZAUICommentInputView::kClosed);
}

void ZATeamMyFaveViewController::_cellLogoButtonPressed(int row) {
  auto topic = item(row);
  if (!topic || !context()) return;
  const ZEJson& user = ZEJson::jsonWithObject(base::Value(topic)).getJsonForKey("user");
  context()->pushWidget(this, "ZAProfileViewController", group_views::profileArguments(user), true);
}

void ZATeamMyFaveViewController::touchUpUniview(Uniview&, const base::Value& elementInfo,
                                                const base::Value&) {
  // Reached from the name and record views of a cell, whose delegate cellForRow sets to this
  // screen.
  Model2UICommonAction::handleCommonMessages(elementInfo, context(), this);
}

// ---- Pictures ----

void ZATeamMyFaveViewController::_cellImageButtonPressed(ui::Button& button, const ZEJson& images) {
  // The order counts: the viewer asks this screen for its pictures, so images_ and the hooks are
  // set before reload(), and scrollToIndex() comes after it. The button's tag is here the index of
  // a picture, not a row.
  images_ = ZEJson::jsonWithObject(images.json());
  auto viewer = std::make_shared<ZAPictureDetailView>();
  pictureDetailView_ = viewer;
  pictureHooks_ = ZAPictureDetailViewing::hook(pictureDetailView_, this);
  viewer->buttonRight().setHidden(true);
  viewer->reload();
  viewer->scrollToIndex(button.tag());
  gfx::Rect from =
      button.superview() ? button.superview()->convertRectTo(button.frame(), nullptr) : button.frame();
  auto shown = ui::ImageCache::shared().imageFromMemory(std::string(images_.getStringForIndex(button.tag())));
  viewer->showInWindowfromRect(from, shown.value_or(gfx::Image()), ZAPictureDetailViewing::kAnimateZoom);
}

int ZATeamMyFaveViewController::ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) {
  // Without an array the count is 0, which makes the range check in ZAPictureDetailImageFromIndex
  // refuse every index.
  return images_.json().isArray() ? static_cast<int>(images_.count()) : 0;
}

ZAPictureDetailPicture ZATeamMyFaveViewController::ZAPictureDetailImageFromIndex(
    ZAPictureDetailViewing& viewer, ui::IndexPath path) {
  if (path.row < 0 || path.row >= ZAPictureDetailNumOfPicture(viewer)) return {};
  std::string url = images_.getStringForIndex(path.row);
  // A picture not in memory is returned empty while its download runs; imageDownloaderDidFinish
  // then stores it and reloads the viewer, which can ask again and find it here.
  if (auto image = ui::ImageCache::shared().imageFromMemory(url)) return {*image, nullptr};
  auto me = base::sharedFrom<ui::ImageDownloaderDelegate>(this);
  if (!url.empty()) ZEWebImageManager::sharedInstance().downloadFileWithURL(url, me);
  return {};
}

void ZATeamMyFaveViewController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                          const ui::ImageDownloadResult& result) {
  TAVELO_CHECK_MAIN_THREAD();
  auto& cache = ui::ImageCache::shared();
  gfx::Image image = result.image;
  // A result may come with raw data and no decoded image; if neither gives a picture, nothing is
  // stored and the viewer is not reloaded.
  if (image.isNull() && result.data)
    if (auto decoded = cache.decode(*result.data)) image = *decoded;
  if (image.isNull()) return;
  // Stored before the reload, so that the viewer finds it when it asks again. The viewer may have
  // been closed in the meantime.
  cache.storeImage(result.url, image);
  if (pictureDetailView_) pictureDetailView_->reload();
}

void ZATeamMyFaveViewController::ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int) {
  // The viewer is used before the reset, which may drop the last reference to it; nothing may
  // touch it afterwards.
  viewer.hideInView();
  pictureHooks_ = {};
  pictureDetailView_.reset();
}
