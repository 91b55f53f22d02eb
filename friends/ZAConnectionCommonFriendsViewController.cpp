#include "friends/ZAConnectionCommonFriendsViewController.h"

#include "core/ZAUtils_Common.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "friends/ConnectionData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZAConnectionCommonFriendsViewController);

ZAConnectionCommonFriendsViewController::~ZAConnectionCommonFriendsViewController() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

std::int64_t ZAConnectionCommonFriendsViewController::personId() const {
  return base::Id::of(ZEJson::jsonWithObject(data()).getObjectForKey("UNIVIEW_USER_UID")).value();
}

ui::ViewRef ZAConnectionCommonFriendsViewController::loadView() {
  auto root = ZEPullRefreshTableView::makeScreenRoot(tableView_);
  return root;
}

void ZAConnectionCommonFriendsViewController::viewDidLoad() {
  navigationItem()->setTitle("共同好友");
  screen_images::tileBackground(*view(), "bg@2x.png");
  tableView_->setTableHeaderHidden(true);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  getMoreCell_ = std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default, "GetMoreCell");
  getMoreCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

bool ZAConnectionCommonFriendsViewController::widgetWillShow(bool) {
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZAConnectionCommonFriendsData::kCategory);
  createTaskWithRequestType(0);
  return true;
}

void ZAConnectionCommonFriendsViewController::widgetDidPop() {
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}

void ZAConnectionCommonFriendsViewController::createTaskWithRequestType(int type) {
  auto task = ZETask::createWithSender(shared_from_this(), ZAConnectionCommonFriendsData::kCategory, type,
                                       personId());
  task->argDict()->set(ZAConnectionCommonFriendsData::kFuid,
                       base::Id::textOf(ZEJson::jsonWithObject(data()).getObjectForKey("UNIVIEW_USER_UID")));
  ZEEngine::sharedInstance().addTask(task);
}

ZEJson ZAConnectionCommonFriendsViewController::getListData() const {
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZAConnectionCommonFriendsData::kCategory);
  ZEJson list = store ? store->getZEJsonObjectForID(personId()).getJsonForKey("userinfo") : ZEJson();
  return list.arrayOrEmpty();
}

int ZAConnectionCommonFriendsViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(getListData().count()) + 1;
}

ui::TableViewCellRef ZAConnectionCommonFriendsViewController::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath path) {
  ZEJson list = getListData();
  if (path.row >= static_cast<int>(list.count())) {
    getMoreCell_->startLoading(false);
    return getMoreCell_;
  }
  auto cell = std::dynamic_pointer_cast<ZAConnectionCommonFriendsCell>(
      table.dequeueReusableCell(ZAConnectionCommonFriendsCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ZAConnectionCommonFriendsCell>();
  cell->setTag(path.row);
  cell->setData(list.getJsonForIndex(path.row).json());
  return cell;
}

void ZAConnectionCommonFriendsViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  ZEJson list = getListData();
  if (path.row >= static_cast<int>(list.count()) || !context()) return;
  const ZEJson& row = list.getJsonForIndex(path.row);
  context()->pushWidget(this, "ZAProfileViewController",
                        base::Value(base::Dictionary::make(
                            {{"UNIVIEW_USER_UID", std::string(row.getStringForKey("uid"))},
                             {"UNIVIEW_USER_NAME", std::string(row.getStringForKey("name"))},
                             {"UNIVIEW_USER_LOGO", std::string(row.getStringForKey("flogo_120"))}})),
                        true);
}

void ZAConnectionCommonFriendsViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
  if (!getMoreCell_ || getMoreCell_->superview() == nullptr) return;
  double contentHeight = tableView_->contentSize().height, frameHeight = tableView_->frame().height();
  if (tableView_->contentOffset().y < contentHeight - frameHeight || contentHeight <= frameHeight) return;
  getMoreCell_->startLoading(true);
  createTaskWithRequestType(1);
}

void ZAConnectionCommonFriendsViewController::tableViewNeedRefresh(ZEPullRefreshTableView&) {
  tableView_->startRefresh(true);
  createTaskWithRequestType(0);
}

void ZAConnectionCommonFriendsViewController::endLoading() {
  tableView_->reloadData();
  tableView_->refreshFinished();
  // The header closes by its inset; the rows come back under the title bar too.
  if (tableView_->contentOffset().y < 0 && !tableView_->isDragging())
    tableView_->setContentOffset({0, 0}, true);
  getMoreCell_->startLoading(false);
}

void ZAConnectionCommonFriendsViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (task->dataCategory().text() != ZAConnectionCommonFriendsData::kCategory || !tableView_) return;
  endLoading();
}

void ZAConnectionCommonFriendsViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                                   const base::Error&) {
  if (task->dataCategory().text() != ZAConnectionCommonFriendsData::kCategory || !tableView_) return;
  endLoading();
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
}
