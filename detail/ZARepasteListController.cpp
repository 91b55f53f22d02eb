/*
 * Lists one user's repastes out of the store that ZARepasteListData keeps. viewDidLoad() asks for
 * the first page, a pull or the get-more row asks again through _getListData(), and listAnswered()
 * takes the whole merged list from the store, not just the new page. The user comes from the data
 * the screen was opened with: fuid() is the number that serves as data id, fuidValue() the same
 * field unconverted, for the request and the next screen.
 */
#include "detail/ZARepasteListController.h"

#include "core/ZALogService.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "detail/RepasteViews.h"
#include "detail/ZARepasteListData.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZARepasteListController);

ZARepasteListController::~ZARepasteListController() { hideLoadingView(false); }

std::vector<std::string> ZARepasteListController::listCategories() const {
  return {ZARepasteListData::kCategory};
}

void ZARepasteListController::hideLoadingView(bool animated) {
  if (loadingView_) loadingView_->hide(animated);
  loadingView_ = nullptr;
}

base::Value ZARepasteListController::fuidValue() const {
  return ZEJson::jsonWithObject(data()).getObjectForKey("fuid");
}
std::int64_t ZARepasteListController::fuid() const {
  return ZEJson::jsonWithObject(data()).getLongLongForKey("fuid");
}
std::string ZARepasteListController::fname() const {
  return std::string(ZEJson::jsonWithObject(data()).getStringForKey("fname"));
}

bool ZARepasteListController::widgetWillShow(bool) {
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在加载");
  loadingView_->showInKeyWindow();
  ZALogService::sharedInstance().recordDynamicFinalActioin("repaste");
  return true;
}

void ZARepasteListController::viewDidLoad() {
  haveGetMore_ = true;
  makeGetMoreRow("getMoreCell");
  // Observing starts before refreshList(), so the first answer finds this screen listening.
  observeLists();
  navigationItem()->setTitle(fname() + "的转帖");
  repaste_views::tileBackground(*view(), "global_bg_tile@2x.png");
  refreshList();
}

// Request type 0 asks for the first page, 1 for the page after the last stored item. The data id
// must be the user's id, since the paging reads the stored list under it.
void ZARepasteListController::_getListData(bool refresh) {
  auto task =
      ZETask::createWithSender(shared_from_this(), ZARepasteListData::kCategory, refresh ? 0 : 1, fuid());
  task->argDict()->set(ZARepasteListData::kFuidKey, fuidValue());
  task->addToEngine();
}

int ZARepasteListController::numberOfRows(ui::TableView&, int) {
  // With 20 items and haveGetMore_ set there are 21 rows: 0 to 19 are items and row 20 is the
  // closing row.
  return static_cast<int>(dataArr_->count()) + (haveGetMore_ ? 1 : 0);
}

ui::TableViewCellRef ZARepasteListController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  if (path.row >= static_cast<int>(dataArr_->count())) return closingRow();
  auto cell = table.dequeueReusableCell("tableViewFlag");
  // The inner row is built once per cell and found again by its tag, so a reused cell only gets
  // new data.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "tableViewFlag");
    auto row = ZARecommendBirthdayFinalCell::instanceWithNib();
    row->setTag(ZARecommendBirthdayFinalCell::kTag);
    row->setDelegate(this);
    cell->contentView().addSubview(row);
  }
  if (auto* row = dynamic_cast<ZARecommendBirthdayFinalCell*>(
          cell->contentView().viewWithTag(ZARecommendBirthdayFinalCell::kTag)))
    row->loadData(dataArr_->at(path.row), ZARecommendBirthdayFinalCell::kRepaste);
  return cell;
}

void ZARepasteListController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  // The closing row has no item behind it, and reading dataArr_ at its index would run past the
  // end.
  if (path.row >= static_cast<int>(dataArr_->count())) return;
  ZEJson item = ZEJson::jsonWithObject(dataArr_->at(path.row));
  auto open = base::Dictionary::make({{"fuid", fuidValue()},
                                      {"repasteId", std::string(item.getStringForKey("id"))},
                                      {"repasteTitle", fname() + "的转帖"}});
  if (context()) context()->pushWidget(this, "ZADetailViewController", base::Value(open), true);
  ZALogService::sharedInstance().recordRepasteFrom("table");
  table.deselectRow(path, true);
}

void ZARepasteListController::listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) {
  // The panel and the loading state end before the id check, so an answer for another user cannot
  // leave them standing.
  hideLoadingView(true);
  endLoading(list);
  if (task->dataID() != fuid()) return;
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZARepasteListData::kCategory);
  ZEJson stored = store ? store->objectListDataForID(fuid()) : ZEJson();
  base::ArrayRef items = stored.json().arrayValue();
  // dataArr_ is dereferenced without a check elsewhere, so a missing store or list becomes an
  // empty array, not null.
  dataArr_ = items ? items : base::Array::make();
  tableView().reloadData();
}

void ZARepasteListController::listFailed(std::size_t list, const std::shared_ptr<ZETask>&) {
  hideLoadingView(true);
  endLoading(list);
}

void ZARepasteListController::widgetDidPop() {
  hideLoadingView(false);
  ZEListScreen::widgetDidPop();
}
