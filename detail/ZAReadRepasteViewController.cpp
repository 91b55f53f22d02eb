#include "detail/ZAReadRepasteViewController.h"

#include "core/ZALogService.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "detail/ReadRepasteData.h"
#include "detail/RepasteViews.h"
#include "detail/ZAReadRepasteCell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZAReadRepasteViewController);

namespace {

const char* categoryOf(bool friends) {
  return friends ? ZAReadRepasteFriendData::kCategory : ZAReadRepasteHotData::kCategory;
}

}  // namespace

ui::ViewRef ZAReadRepasteViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  for (auto* table : {&hotTable_, &friendTable_}) {
    *table = std::make_shared<ZEPullRefreshTableView>(root->bounds());
    (*table)->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    (*table)->setBackgroundColor(gfx::Color::clear());
    root->addSubview(*table);
  }
  return root;
}

void ZAReadRepasteViewController::observe(const char* category) {
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), category);
}

void ZAReadRepasteViewController::viewDidLoad() {
  repaste_views::tileBackground(*view(), "bg@2x.png");
  tabView_ = std::make_shared<ZA2TabView>(gfx::Rect(0, 6, 200, 37));
  tabView_->setTab(0, "今日热门");
  tabView_->setTab(1, "好友转帖");
  tabView_->setDelegate(this);
  tabView_->resetTabTo(0);
  navigationItem()->setTitleView(tabView_);
  for (bool friends : {false, true}) {
    auto& cell = friends ? friendGetMoreCell_ : hotGetMoreCell_;
    cell = std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default, "FriendRepasteMoreDataCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    tableOf(friends).setDataSource(this);
    tableOf(friends).setDelegate(this);
  }
  base::Value tab = ZEJson::jsonWithObject(data()).getObjectForKey("TabChange");
  if (!tab.isAbsent())
    tabView_->changeTabTo(static_cast<int>(ZEJson::jsonWithObject(data()).getIntForKey("TabChange")));
  ZALogService::sharedInstance().recordRepaste("friend");
}

bool ZAReadRepasteViewController::widgetWillShow(bool) {
  refreshList(false);
  refreshList(true);
  setupDesktopNavigationItem();
  return true;
}

void ZAReadRepasteViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  updateUI();
}

void ZAReadRepasteViewController::widgetDidPop() {
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}

void ZAReadRepasteViewController::tabWillChangeTo(ZA2TabView& tab, int index, int) {
  if (&tab == tabView_.get()) setCurrentState(index);
}

void ZAReadRepasteViewController::setCurrentState(int state) {
  currentState_ = state;
  updateUI();
}

void ZAReadRepasteViewController::updateUI() {
  if (!hotTable_ || (currentState_ != 0 && currentState_ != 1)) return;
  bool friends = currentState_ == 1;
  hotTable_->setHidden(friends);
  friendTable_->setHidden(!friends);
  ZALogService::sharedInstance().recordRepaste(friends ? "friend" : "hot");
}

void ZAReadRepasteViewController::refreshList(bool friends) {
  ZETask::createWithSender(shared_from_this(), categoryOf(friends), 0, repaste_views::currentUid())
      ->addToEngine();
  observe(categoryOf(friends));
}

void ZAReadRepasteViewController::listGetMore(bool friends) {
  ZETask::createWithSender(shared_from_this(), categoryOf(friends), 1, repaste_views::currentUid())
      ->addToEngine();
  observe(categoryOf(friends));
}

base::ArrayRef ZAReadRepasteViewController::_getRepasteListJson(bool friends) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(categoryOf(friends));
  if (!data) return base::Array::make();
  ZEJson list = data->objectListDataForID(repaste_views::currentUid());
  base::ArrayRef items = list.json().arrayValue();
  return items ? items : base::Array::make();
}

int ZAReadRepasteViewController::numberOfRows(ui::TableView& table, int) {
  return static_cast<int>(_getRepasteListJson(isFriends(table))->count()) + 1;
}

ui::TableViewCellRef ZAReadRepasteViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  bool friends = isFriends(table);
  base::ArrayRef items = _getRepasteListJson(friends);
  if (path.row >= static_cast<int>(items->count())) {
    getMoreOf(friends).startLoading(false);
    return friends ? friendGetMoreCell_ : hotGetMoreCell_;
  }
  const char* reuse = friends ? "FriendRepasteCell" : "HotRepasteCell";
  auto cell = std::dynamic_pointer_cast<ZAReadRepasteCell>(table.dequeueReusableCell(reuse));
  if (!cell)
    cell = std::make_shared<ZAReadRepasteCell>(
        reuse, friends ? ZAReadRepasteCell::kFriends : ZAReadRepasteCell::kHot);
  cell->setTag(path.row);
  cell->setInfo(items->at(path.row));
  return cell;
}

double ZAReadRepasteViewController::heightForRow(ui::TableView& table, ui::IndexPath path) {
  base::ArrayRef items = _getRepasteListJson(isFriends(table));
  if (path.row >= static_cast<int>(items->count())) return ZAReadRepasteCell::kMinHeight;
  return ZAReadRepasteCell::height(items->at(path.row));
}

void ZAReadRepasteViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  bool friends = isFriends(table);
  base::ArrayRef items = _getRepasteListJson(friends);
  if (path.row >= static_cast<int>(items->count())) return;
  ZEJson item = ZEJson::jsonWithObject(items->at(path.row));
  ZALogService::sharedInstance().recordRepasteFrom(friends ? "friend" : "hot");
  auto open =
      base::Dictionary::make({{"repasteId", std::string(item.getStringForKey("id"))},
                              {"repasteTitle", std::string(item.getStringForKey("friend_name")) + "的转帖"},
                              {"fuid", std::string(item.getStringForKey("friend_uid"))}});
  if (context()) context()->pushWidget(this, "ZADetailViewController", base::Value(open), true);
}

void ZAReadRepasteViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  auto* table = dynamic_cast<ZEPullRefreshTableView*>(&scrollView);
  if (!table) return;
  bool friends = isFriends(*table);
  ZEGetMoreCell& cell = getMoreOf(friends);
  if (!cell.superview()) return;
  double seen = table->contentOffset().y + table->frame().size.height - cell.frame().origin.y;
  if (seen > 0.8 * cell.frame().size.height) {
    cell.startLoading(true);
    listGetMore(friends);
  }
}

void ZAReadRepasteViewController::tableViewNeedRefresh(ZEPullRefreshTableView& table) {
  refreshList(isFriends(table));
}

void ZAReadRepasteViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  const std::string& category = task->dataCategory().text();
  if (!hotTable_ ||
      (category != ZAReadRepasteHotData::kCategory && category != ZAReadRepasteFriendData::kCategory))
    return;
  bool friends = category == ZAReadRepasteFriendData::kCategory;
  tableOf(friends).refreshFinished();
  getMoreOf(friends).startLoading(false);
  tableOf(friends).reloadData();
}

void ZAReadRepasteViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                       const base::Error&) {
  const std::string& category = task->dataCategory().text();
  if (hotTable_ &&
      (category == ZAReadRepasteHotData::kCategory || category == ZAReadRepasteFriendData::kCategory)) {
    bool friends = category == ZAReadRepasteFriendData::kCategory;
    tableOf(friends).refreshFinished();
    getMoreOf(friends).startLoading(false);
  }
  ZAUtils_Common::sharedInstance().promptedNetworkError();
}
