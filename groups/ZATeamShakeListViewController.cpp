#include "groups/ZATeamShakeListViewController.h"

#include "core/ZAUtils_Common.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "groups/ZATeamShakeData.h"
#include "groups/ZATeamShakeListTableViewCell.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZATeamShakeListViewController);

std::shared_ptr<ZEDataObserver> ZATeamShakeListViewController::self() {
  return base::sharedFrom<ZEDataObserver>(this);
}

ui::ViewRef ZATeamShakeListViewController::loadView() {
  return ZEPullRefreshTableView::makeScreenRoot(tableView_);
}

void ZATeamShakeListViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  tableView_->setTableHeaderHidden(true);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  navigationItem()->setTitle("摇一摇");
}

void ZATeamShakeListViewController::viewDidUnload() {
  tableView_.reset();
  ZEBaseViewController::viewDidUnload();
}

bool ZATeamShakeListViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  ZEEngine::sharedInstance().addDataObserver(self(), ZATeamShakeData::kCategory);
  return true;
}

void ZATeamShakeListViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ZEEngine::sharedInstance().removeDataObserver(self());
}

void ZATeamShakeListViewController::answered() {
  if (!tableView_) return;
  tableView_->refreshFinished();
  tableView_->reloadData();
}

void ZATeamShakeListViewController::requestSuccessForTask(const std::shared_ptr<ZETask>&) { answered(); }

void ZATeamShakeListViewController::requestFailedForTask(const std::shared_ptr<ZETask>&, const base::Error&) {
  // The check shows nothing; the list only redraws.
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
  answered();
}

int ZATeamShakeListViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(ZATeamShakeData::groupList().count());
}

double ZATeamShakeListViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return ZATeamShakeListTableViewCell::height();
}

ui::TableViewCellRef ZATeamShakeListViewController::cellForRow(ui::TableView&, ui::IndexPath path) {
  auto cell = std::make_shared<ZATeamShakeListTableViewCell>();
  cell->setData(ZATeamShakeData::groupList().getJsonForIndex(path.row));
  return cell;
}

void ZATeamShakeListViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  ZEJson group = ZATeamShakeData::groupList().getJsonForIndex(path.row);
  if (!group.json() || !context()) return;
  context()->pushWidget(this, "ZATeamDetailViewController",
                        base::Value(base::Dictionary::make({{"gid", group.getObjectForKey("gid")},
                                                            {"title", group.getObjectForKey("name")}})),
                        true);
}
