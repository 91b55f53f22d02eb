#include "detail/ZARepasteListController.h"

#include "core/ZALogService.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "detail/RepasteViews.h"
#include "detail/ZARepasteListData.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZARepasteListController);

ZARepasteListController::~ZARepasteListController() {
  if (loadingView_) loadingView_->hide(false);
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

ui::ViewRef ZARepasteListController::loadView() {
  auto root = ZEPullRefreshTableView::makeScreenRoot(tableView_);
  return root;
}

void ZARepasteListController::viewDidLoad() {
  haveGetMore_ = true;
  getMoreCell_ = std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default, "getMoreCell");
  getMoreCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZARepasteListData::kCategory);
  navigationItem()->setTitle(fname() + "的转帖");
  repaste_views::tileBackground(*view(), "global_bg_tile@2x.png");
  refreshList();
}

void ZARepasteListController::_getListData(bool refresh) {
  auto task =
      ZETask::createWithSender(shared_from_this(), ZARepasteListData::kCategory, refresh ? 0 : 1, fuid());
  task->argDict()->set(ZARepasteListData::kFuidKey, fuidValue());
  task->addToEngine();
}

int ZARepasteListController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(dataArr_->count()) + (haveGetMore_ ? 1 : 0);
}

ui::TableViewCellRef ZARepasteListController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  if (path.row >= static_cast<int>(dataArr_->count())) {
    getMoreCell_->startLoading(false);
    return getMoreCell_;
  }
  auto cell = table.dequeueReusableCell("tableViewFlag");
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
  if (path.row >= static_cast<int>(dataArr_->count())) return;
  ZEJson item = ZEJson::jsonWithObject(dataArr_->at(path.row));
  auto open = base::Dictionary::make({{"fuid", fuidValue()},
                                      {"repasteId", std::string(item.getStringForKey("id"))},
                                      {"repasteTitle", fname() + "的转帖"}});
  if (context()) context()->pushWidget(this, "ZADetailViewController", base::Value(open), true);
  ZALogService::sharedInstance().recordRepasteFrom("table");
  table.deselectRow(path, true);
}

void ZARepasteListController::scrollViewDidEndDecelerating(ui::ScrollView&) {
  if (!getMoreCell_ || getMoreCell_->superview() == nullptr) return;
  double cellY = getMoreCell_->frame().origin.y;
  double seen = tableView_->contentOffset().y + tableView_->frame().size.height - cellY;
  if (seen > 0.8 * getMoreCell_->frame().size.height) {
    getMoreCell_->startLoading(true);
    listGetMore();
  }
}

void ZARepasteListController::endLoading() {
  if (loadingView_) {
    loadingView_->hide(true);
    loadingView_ = nullptr;
  }
  tableView_->refreshFinished();
  getMoreCell_->startLoading(false);
}

void ZARepasteListController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (task->dataCategory().text() != ZARepasteListData::kCategory || !tableView_) return;
  endLoading();
  if (task->dataID() != fuid()) return;
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZARepasteListData::kCategory);
  ZEJson stored = store->objectListDataForID(fuid());
  base::ArrayRef list = stored.json().arrayValue();
  dataArr_ = list ? list : base::Array::make();
  tableView_->reloadData();
}

void ZARepasteListController::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  if (task->dataCategory().text() != ZARepasteListData::kCategory || !tableView_) return;
  endLoading();
}

void ZARepasteListController::widgetDidPop() {
  if (loadingView_) {
    loadingView_->hide(false);
    loadingView_ = nullptr;
  }
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}
