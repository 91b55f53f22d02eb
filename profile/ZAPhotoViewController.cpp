#include "profile/ZAPhotoViewController.h"

#include "compose/ZAAlbumController.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"
#include "profile/ZAPhotoActCell.h"
#include "profile/ZAPhotoActTop.h"
#include "profile/ZAProfileListScreen.h"

TAVELO_REGISTER_CLASS(ZAPhotoViewController);

ZAPhotoViewController::~ZAPhotoViewController() {
  if (pictures_) pictures_->cancel();
}

std::int64_t ZAPhotoViewController::signedInUid() { return ZAProfileListScreen::signedInUid(); }

ui::ViewRef ZAPhotoViewController::loadView() {
  auto root = ZEBaseViewController::loadView();
  table_ = std::make_shared<ZEPullRefreshTableView>(root->bounds());
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table_->setBackgroundColor(gfx::Color::clear());
  table_->setDataSource(this);
  table_->setDelegate(this);
  root->addSubview(table_);
  return root;
}

void ZAPhotoViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  navigationItem()->setTitle("照片活动");
  std::weak_ptr<ZAPhotoViewController> self = base::sharedFrom<ZAPhotoViewController>(this);
  navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
      ui::BundleImages::named("globle_refresh_btn_top@2x.png"), {}, 2, this, [self](ui::Control&) {
        if (auto screen = self.lock()) screen->refreshPhotoActList();
      }));
  getMoreCell_ = std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default, "PhotoMoreDataCell");
  getMoreCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  pictures_ = TablePictureLoader::create(
      table_,
      [self](ui::IndexPath row) {
        auto screen = self.lock();
        if (!screen) return std::vector<std::string>{};
        return ZAPhotoActCell::imageDownloadTaskArray(screen->activities().getJsonForIndex(row.row));
      },
      [self](ui::IndexPath row, int slot, const gfx::Image& image) {
        if (auto screen = self.lock()) screen->fillRow(row, slot, image);
      });
  refreshPhotoActList();
}

ZEJson ZAPhotoViewController::activities() const {
  auto data = std::dynamic_pointer_cast<ZAPhotoActTop>(
      ZEDataManager::sharedInstance().getZEDataForCategory(ZAPhotoActTop::kCategory));
  return data ? data->activities(signedInUid()) : ZEJson();
}

void ZAPhotoViewController::send(int requestType) {
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZAPhotoActTop::kCategory);
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZAPhotoActTop::kCategory),
                                       requestType, signedInUid());
  task->addToEngine();
}

void ZAPhotoViewController::refreshPhotoActList() {
  if (table_) table_->startRefresh(true);
  send(0);
}

void ZAPhotoViewController::photoActListGetMore() { send(1); }

void ZAPhotoViewController::tableViewNeedRefresh(ZEPullRefreshTableView& table) {
  if (&table == table_.get()) refreshPhotoActList();
}

void ZAPhotoViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (!task || task->dataCategory().text() != ZAPhotoActTop::kCategory) return;
  if (table_) table_->refreshFinished();
  if (getMoreCell_) getMoreCell_->startLoading(false);
  if (pictures_) pictures_->cancel();
  if (table_) table_->reloadData();
  if (pictures_) pictures_->loadVisibleRows();
}

void ZAPhotoViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  if (!task || task->dataCategory().text() != ZAPhotoActTop::kCategory) return;
  if (table_) table_->refreshFinished();
  if (getMoreCell_) getMoreCell_->startLoading(false);
}

int ZAPhotoViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(activities().count()) + 1;
}

double ZAPhotoViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (indexPath.row == numberOfRows(table, 0) - 1) {
    double own = getMoreCell_ ? getMoreCell_->frame().height() : 0;
    return own > 0 ? own : kGetMoreHeight;
  }
  return ZAPhotoActCell::kHeight;
}

ui::TableViewCellRef ZAPhotoViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (indexPath.row == numberOfRows(table, 0) - 1) {
    getMoreCell_->startLoading(false);
    return getMoreCell_;
  }
  auto cell = std::dynamic_pointer_cast<ZAPhotoActCell>(table.dequeueReusableCell(ZAPhotoActCell::kReuseId));
  if (!cell) cell = std::make_shared<ZAPhotoActCell>();
  auto& button = cell->noPhotoActButton();
  button.setTag(indexPath.row);
  button.removeTarget(this, ui::kTouchUpInside);
  button.addTarget(
      this, base::weakly(this, [row = indexPath.row](ZAPhotoViewController& self) { self.uploadPhoto(row); }),
      ui::kTouchUpInside);
  cell->setInfo(activities().getJsonForIndex(indexPath.row));
  if (pictures_) pictures_->rowMade();
  return cell;
}

void ZAPhotoViewController::fillRow(ui::IndexPath row, int, const gfx::Image&) {
  if (!table_) return;
  auto cell = std::dynamic_pointer_cast<ZAPhotoActCell>(table_->cellForRow(row));
  if (cell) cell->setInfo(activities().getJsonForIndex(row.row));
}

void ZAPhotoViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= static_cast<int>(activities().count()) || !context()) return;
  ZEJson activity = activities().getJsonForIndex(indexPath.row);
  context()->pushWidget(this, "ZAPhotoAdvertViewController",
                        base::Value(base::Dictionary::make({{"argJson", activity.json()}})), true);
}

void ZAPhotoViewController::uploadPhoto(int row) {
  std::string id = base::Id::textOf(activities().getJsonForIndex(row).getObjectForKey("id"));
  if (id.empty()) id = std::string(activities().getJsonForIndex(row).getStringForKey("id"));
  ZAAlbumController::presentFromController(ZEFrameShell::shared().containerControllr(),
                                           "act_uploadphoto_" + id);
}

void ZAPhotoViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (pictures_) pictures_->scrollViewWillBeginDragging();
}

void ZAPhotoViewController::scrollViewWillBeginDecelerating(ui::ScrollView&) {
  if (pictures_) pictures_->scrollViewWillBeginDecelerating();
}

void ZAPhotoViewController::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
  if (pictures_) pictures_->scrollViewDidEndDragging(decelerate);
}

// Most of the load-more row in view asks for the next page, when there is one.
void ZAPhotoViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (pictures_) pictures_->scrollViewDidEndDecelerating();
  if (!table_ || !getMoreCell_ || getMoreCell_->superview() == nullptr) return;
  int last = numberOfRows(*table_, 0) - 1;
  gfx::Rect cell = table_->rectForRow(ui::IndexPath::forRow(last, 0));
  double shown = scrollView.contentOffset().y + scrollView.bounds().height() - cell.y();
  if (shown <= 0.8 * cell.height()) return;
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAPhotoActTop::kCategory);
  if (!data || !data->canGetMoreForID(signedInUid())) return;
  getMoreCell_->startLoading(true);
  photoActListGetMore();
}
