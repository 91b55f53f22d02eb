/*
 * Shows the groups held in the shake store as table rows and opens a group's page on a tap. The
 * screen keeps no copy of the list: the row count, each cell and each tap read
 * ZATeamShakeData::groupList afresh, so they follow whatever the store holds at that moment. After
 * the store's content changes, the table has to be reloaded for its row count to match again.
 */
#include "groups/ZATeamShakeListViewController.h"

#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "groups/ZATeamShakeData.h"
#include "groups/ZATeamShakeListTableViewCell.h"
#include "platform/base/ClassRegistry.h"

// The shake screen names this class by a string when it pushes it, so the two spellings must stay
// the same.
TAVELO_REGISTER_CLASS(ZATeamShakeListViewController);

ZATeamShakeListViewController::ZATeamShakeListViewController()
    : ZEListScreen({.withdrawOnPop = true, .promptsFailures = true}) {}

std::vector<std::string> ZATeamShakeListViewController::listCategories() const {
  return {ZATeamShakeData::kCategory};
}

void ZATeamShakeListViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  tableView().setTableHeaderHidden(true);
  navigationItem()->setTitle("摇一摇");
}

bool ZATeamShakeListViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  observeLists();
  return true;
}

// The check shows nothing; the list only redraws.
void ZATeamShakeListViewController::listFailed(std::size_t list, const std::shared_ptr<ZETask>& task) {
  ZEListScreen::listFailed(list, task);
  tableView().reloadData();
}

int ZATeamShakeListViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(ZATeamShakeData::groupList().count());
}

double ZATeamShakeListViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return ZATeamShakeListTableViewCell::height();
}

ui::TableViewCellRef ZATeamShakeListViewController::cellForRow(ui::TableView&, ui::IndexPath path) {
  // A new cell is made for each request, so no row can show content left from another.
  auto cell = std::make_shared<ZATeamShakeListTableViewCell>();
  cell->setData(ZATeamShakeData::groupList().getJsonForIndex(path.row));
  return cell;
}

void ZATeamShakeListViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  // Done before the checks below, so the row does not stay selected when nothing is opened.
  table.deselectRow(path, true);
  ZEJson group = ZATeamShakeData::groupList().getJsonForIndex(path.row);
  // The store may have changed since the row was drawn; a row it no longer holds opens nothing.
  if (!group.json() || !context()) return;
  context()->pushWidget(this, "ZATeamDetailViewController",
                        base::Value(base::Dictionary::make({{"gid", group.getObjectForKey("gid")},
                                                            {"title", group.getObjectForKey("name")}})),
                        true);
}
