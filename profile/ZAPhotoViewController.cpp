/*
 * Lists the photo activities held for the signed-in user and keeps no copy of them: the row count,
 * the cards and the taps each read activities() afresh. Both refreshing and loading more go
 * through send(), which differs only in the request type, 0 for a refresh and 1 for the next page.
 * The table has one row more than there are activities, and that last row is the load-more row, so
 * row numbers below the count serve directly as activity indexes.
 */
#include "profile/ZAPhotoViewController.h"

#include "compose/ZAAlbumController.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"
#include "profile/ZAPhotoActCell.h"
#include "profile/ZAPhotoActTop.h"

TAVELO_REGISTER_CLASS(ZAPhotoViewController);

std::vector<std::string> ZAPhotoViewController::listCategories() const { return {ZAPhotoActTop::kCategory}; }

// A plain root under the title bar, not the usual screen root.
ui::ViewRef ZAPhotoViewController::loadView() {
  auto root = ZEBaseViewController::loadView();
  auto table = std::make_shared<ZEPullRefreshTableView>(root->bounds());
  table->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table->setBackgroundColor(gfx::Color::clear());
  addList(table, listCategories());
  root->addSubview(table);
  return root;
}

void ZAPhotoViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  navigationItem()->setTitle("照片活动");
  navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
      ui::BundleImages::named("globle_refresh_btn_top@2x.png"), {}, 2, this,
      base::weakly(this, &ZAPhotoViewController::refreshPhotoActList)));
  makeGetMoreRow("PhotoMoreDataCell");
  // The loader asks the first callback which pictures a row needs and hands a loaded one to
  // fillRow(). Both callbacks are weak, so a download that outlasts the screen does not reach it.
  // The loader is in place before the first request goes out below.
  setPictureLoader(TablePictureLoader::create(listTable(),
                                              base::weakly(this,
                                                           [](ZAPhotoViewController& me, ui::IndexPath row) {
                                                             return ZAPhotoActCell::imageDownloadTaskArray(
                                                                 me.activities().getJsonForIndex(row.row));
                                                           }),
                                              base::weakly(this, &ZAPhotoViewController::fillRow)));
  refreshPhotoActList();
}

ZEJson ZAPhotoViewController::activities() const {
  // Without a data object for the category the result is an empty ZEJson, which leaves the table
  // with its load-more row alone.
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory<ZAPhotoActTop>(ZAPhotoActTop::kCategory);
  return data ? data->activities(ZEBaseData::signedInUid()) : ZEJson();
}

void ZAPhotoViewController::send(int requestType) {
  // Observing comes before the task is queued, so that the answer cannot arrive ahead of it.
  observeLists();
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZAPhotoActTop::kCategory),
                                       requestType, ZEBaseData::signedInUid());
  task->addToEngine();
}

void ZAPhotoViewController::refreshPhotoActList() {
  if (listTable()) listTable()->startRefresh(true);
  send(0);
}

void ZAPhotoViewController::photoActListGetMore() { send(1); }

void ZAPhotoViewController::tableViewNeedRefresh(ZEPullRefreshTableView& table) {
  if (&table == listTable().get()) refreshPhotoActList();
}

// The pictures of the rows before give way to those of the new rows.
void ZAPhotoViewController::listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) {
  if (pictureLoader()) pictureLoader()->cancel();
  ZEListScreen::listAnswered(list, task);
}

int ZAPhotoViewController::numberOfRows(ui::TableView&, int) {
  // The extra row is the load-more row: 20 activities give 21 rows, and row 20 is the last.
  return static_cast<int>(activities().count()) + 1;
}

double ZAPhotoViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (indexPath.row == numberOfRows(table, 0) - 1) {
    // The load-more cell's own height counts once it has one; until then kGetMoreHeight stands in.
    double own = getMoreRow() ? getMoreRow()->frame().height() : 0;
    return own > 0 ? own : kGetMoreHeight;
  }
  return ZAPhotoActCell::kHeight;
}

ui::TableViewCellRef ZAPhotoViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (indexPath.row == numberOfRows(table, 0) - 1) return closingRow();
  auto cell = reusableCell<ZAPhotoActCell>(table, ZAPhotoActCell::kReuseId);
  if (!cell) cell = std::make_shared<ZAPhotoActCell>();
  auto& button = cell->noPhotoActButton();
  button.setTag(indexPath.row);
  // A reused cell still carries the target of its earlier row. It is removed before the new one is
  // added, or one press would also open the composer for the old activity.
  button.removeTarget(this, ui::kTouchUpInside);
  button.addTarget(
      this, base::weakly(this, [row = indexPath.row](ZAPhotoViewController& self) { self.uploadPhoto(row); }),
      ui::kTouchUpInside);
  cell->setInfo(activities().getJsonForIndex(indexPath.row));
  if (pictureLoader()) pictureLoader()->rowMade();
  return cell;
}

void ZAPhotoViewController::fillRow(ui::IndexPath row, int, const gfx::Image&) {
  // A row that has scrolled away has no cell and is skipped. Otherwise the whole card is filled
  // again from the activity held now, so the slot and image arguments are not needed.
  if (auto cell = cellAt<ZAPhotoActCell>(row)) cell->setInfo(activities().getJsonForIndex(row.row));
}

void ZAPhotoViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  // The load-more row has an index equal to the count, so a tap on it ends here, after the
  // highlight has been taken off.
  if (indexPath.row >= static_cast<int>(activities().count()) || !context()) return;
  ZEJson activity = activities().getJsonForIndex(indexPath.row);
  context()->pushWidget(this, "ZAPhotoAdvertViewController",
                        base::Value(base::Dictionary::make({{"argJson", activity.json()}})), true);
}

void ZAPhotoViewController::uploadPhoto(int row) {
  std::string id = base::Id::textOf(activities().getJsonForIndex(row).getObjectForKey("id"));
  // An id that does not read as a number or text through base::Id is taken as the plain string. An
  // id of 57 gives the composer "act_uploadphoto_57".
  if (id.empty()) id = std::string(activities().getJsonForIndex(row).getStringForKey("id"));
  ZAAlbumController::presentFromController(ZEFrameShell::shared().containerControllr(),
                                           "act_uploadphoto_" + id);
}

// Most of the load-more row in view asks for the next page, when there is one.
bool ZAPhotoViewController::canGetMore(std::size_t) const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAPhotoActTop::kCategory);
  return data && data->canGetMoreForID(ZEBaseData::signedInUid());
}
