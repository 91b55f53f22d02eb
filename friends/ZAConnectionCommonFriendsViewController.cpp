/*
 * Shows the friends shared with one person, reading the rows from the data store each time the
 * table asks and keeping no list of its own. Opening the screen or pulling to refresh sends a type
 * 0 task, and reaching the list's end sends type 1. The person's id from the entry data ties it
 * together: tasks are sent under it and getListData looks the answer up by it.
 */
#include "friends/ZAConnectionCommonFriendsViewController.h"

#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "friends/ConnectionData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"

TAVELO_REGISTER_CLASS(ZAConnectionCommonFriendsViewController);

ZAConnectionCommonFriendsViewController::ZAConnectionCommonFriendsViewController()
    : ZEListScreen({.withdrawOnPop = true, .promptsFailures = true, .getMoreWhen = GetMoreWhen::kListEnd}) {}

std::vector<std::string> ZAConnectionCommonFriendsViewController::listCategories() const {
  return {ZAConnectionCommonFriendsData::kCategory};
}

// Used both as the task's data id and as the key for the store lookup; the two must stay the same
// or the answer would not be found.
std::int64_t ZAConnectionCommonFriendsViewController::personId() const {
  return base::Id::of(ZEJson::jsonWithObject(data()).getObjectForKey("UNIVIEW_USER_UID")).value();
}

void ZAConnectionCommonFriendsViewController::viewDidLoad() {
  navigationItem()->setTitle("共同好友");
  screen_images::tileBackground(*view(), "bg@2x.png");
  tableView().setTableHeaderHidden(true);
  makeGetMoreRow("GetMoreCell");
}

bool ZAConnectionCommonFriendsViewController::widgetWillShow(bool) {
  // Observing starts before the request goes out, so the answer cannot come before the screen
  // listens.
  observeLists();
  createTaskWithRequestType(0);
  return true;
}

void ZAConnectionCommonFriendsViewController::createTaskWithRequestType(int type) {
  auto task = ZETask::createWithSender(shared_from_this(), ZAConnectionCommonFriendsData::kCategory, type,
                                       personId());
  // The id goes along a second time as text, as the kFuid argument, beside the numeric data id.
  task->argDict()->set(ZAConnectionCommonFriendsData::kFuid,
                       base::Id::textOf(ZEJson::jsonWithObject(data()).getObjectForKey("UNIVIEW_USER_UID")));
  ZEEngine::sharedInstance().addTask(task);
}

// With no store or no answer yet this is an empty list, so callers can count it without a check.
ZEJson ZAConnectionCommonFriendsViewController::getListData() const {
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZAConnectionCommonFriendsData::kCategory);
  ZEJson list = store ? store->getZEJsonObjectForID(personId()).getJsonForKey("userinfo") : ZEJson();
  return list.arrayOrEmpty();
}

// One more than the friends, for the closing row; an empty list still has that one row.
int ZAConnectionCommonFriendsViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(getListData().count()) + 1;
}

ui::TableViewCellRef ZAConnectionCommonFriendsViewController::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath path) {
  ZEJson list = getListData();
  // With 10 friends, rows 0 to 9 are people and row 10 is the closing row.
  if (path.row >= static_cast<int>(list.count())) return closingRow();
  auto cell =
      reusableCell<ZAConnectionCommonFriendsCell>(table, ZAConnectionCommonFriendsCell::kReuseIdentifier);
  // No cell may be free for reuse, and then a new one is made. Tag and data are set either way, so
  // a reused cell loses its former person.
  if (!cell) cell = std::make_shared<ZAConnectionCommonFriendsCell>();
  cell->setTag(path.row);
  cell->setData(list.getJsonForIndex(path.row).json());
  return cell;
}

void ZAConnectionCommonFriendsViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  // Comes before the checks, so the closing row loses its highlight too although it opens nothing.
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

void ZAConnectionCommonFriendsViewController::tableViewNeedRefresh(ZEPullRefreshTableView&) {
  tableView().startRefresh(true);
  createTaskWithRequestType(0);
}
