/*
 * Shows two lists of re-shared items, hot and from friends, as two stacked tables of which one is
 * visible at a time. Tasks sent to the engine ask for the data, and the table callbacks read the
 * result back from the data manager by category and signed-in user, so the screen keeps no copy of
 * the items. Both lists are requested when the screen is about to show; changing tabs only swaps
 * which table is hidden. The bool "friends" passed between the methods picks the category, and so
 * the list.
 */
#include "detail/ZAReadRepasteViewController.h"

#include "core/ZALogService.h"
#include "core/ZEDataManager.h"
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

ZAReadRepasteViewController::ZAReadRepasteViewController() : ZEListScreen({.promptsFailures = true}) {}

std::vector<std::string> ZAReadRepasteViewController::listCategories() const {
  return {categoryOf(false), categoryOf(true)};
}

ui::ViewRef ZAReadRepasteViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  // Hot is added before friends, the same order as in listCategories.
  for (bool friends : {false, true}) {
    auto table = std::make_shared<ZEPullRefreshTableView>(root->bounds());
    table->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    table->setBackgroundColor(gfx::Color::clear());
    root->addSubview(table);
    addList(table, {categoryOf(friends)});
  }
  return root;
}

void ZAReadRepasteViewController::viewDidLoad() {
  repaste_views::tileBackground(*view(), "bg@2x.png");
  tabView_ = std::make_shared<ZA2TabView>(gfx::Rect(0, 6, 200, 37));
  tabView_->setTab(0, "今日热门");
  tabView_->setTab(1, "好友转帖");
  tabView_->setDelegate(this);
  tabView_->resetTabTo(0);
  navigationItem()->setTitleView(tabView_);
  for (std::size_t list : {kHot, kFriends}) makeGetMoreRow("FriendRepasteMoreDataCell", list);
  base::Value tab = ZEJson::jsonWithObject(data()).getObjectForKey("TabChange");
  // Tested for absence rather than for zero, since 0 is itself a tab: 0 is hot and 1 is friends.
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

void ZAReadRepasteViewController::tabWillChangeTo(ZA2TabView& tab, int index, int) {
  // The state is set from the index passed in, not read back from the tab view, as the change is
  // only about to happen.
  if (&tab == tabView_.get()) setCurrentState(index);
}

void ZAReadRepasteViewController::setCurrentState(int state) {
  currentState_ = state;
  updateUI();
}

void ZAReadRepasteViewController::updateUI() {
  // May be reached before loadView has added the tables. Friends is added last, so once its table
  // exists the hot one does too. A state other than 0 or 1 leaves the visible table as it was and
  // logs nothing.
  if (!listTable(kFriends) || (currentState_ != 0 && currentState_ != 1)) return;
  bool friends = currentState_ == 1;
  hotRepasteTableView().setHidden(friends);
  friendRepasteTableView().setHidden(!friends);
  ZALogService::sharedInstance().recordRepaste(friends ? "friend" : "hot");
}

void ZAReadRepasteViewController::refreshList(bool friends) {
  // The third argument, 0 here and 1 in listGetMore, is all that tells a reload from a request for
  // more rows.
  ZETask::createWithSender(shared_from_this(), categoryOf(friends), 0, ZEBaseData::signedInUid())
      ->addToEngine();
  observeLists();
}

void ZAReadRepasteViewController::listGetMore(bool friends) {
  ZETask::createWithSender(shared_from_this(), categoryOf(friends), 1, ZEBaseData::signedInUid())
      ->addToEngine();
  observeLists();
}

base::ArrayRef ZAReadRepasteViewController::_getRepasteListJson(bool friends) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(categoryOf(friends));
  if (!data) return base::Array::make();
  ZEJson list = data->objectListDataForID(ZEBaseData::signedInUid());
  base::ArrayRef items = list.json().arrayValue();
  // Missing data becomes an empty array, never null, so callers can use count() unchecked.
  return items ? items : base::Array::make();
}

int ZAReadRepasteViewController::numberOfRows(ui::TableView& table, int) {
  // The extra row is the closing one: 20 items give 21 rows, with row 20 closing, and an empty
  // list still has one row.
  return static_cast<int>(_getRepasteListJson(isFriends(table))->count()) + 1;
}

ui::TableViewCellRef ZAReadRepasteViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  bool friends = isFriends(table);
  base::ArrayRef items = _getRepasteListJson(friends);
  if (path.row >= static_cast<int>(items->count())) return closingRow(friends ? kFriends : kHot);
  // Each list has its own reuse name because a cell's repaste type is fixed when it is built; a
  // shared name could give a hot row the friends' wording.
  const char* reuse = friends ? "FriendRepasteCell" : "HotRepasteCell";
  auto cell = reusableCell<ZAReadRepasteCell>(table, reuse);
  if (!cell)
    cell = std::make_shared<ZAReadRepasteCell>(
        reuse, friends ? ZAReadRepasteCell::kFriends : ZAReadRepasteCell::kHot);
  cell->setTag(path.row);
  cell->setInfo(items->at(path.row));
  return cell;
}

double ZAReadRepasteViewController::heightForRow(ui::TableView& table, ui::IndexPath path) {
  base::ArrayRef items = _getRepasteListJson(isFriends(table));
  // Must use the same test as cellForRow, so that the closing row gets the fixed 78 and no item is
  // read past the end.
  if (path.row >= static_cast<int>(items->count())) return ZAReadRepasteCell::kMinHeight;
  return ZAReadRepasteCell::height(items->at(path.row));
}

void ZAReadRepasteViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  bool friends = isFriends(table);
  base::ArrayRef items = _getRepasteListJson(friends);
  // A tap on the closing row is only deselected here, as there is no item behind it to open.
  if (path.row >= static_cast<int>(items->count())) return;
  ZEJson item = ZEJson::jsonWithObject(items->at(path.row));
  ZALogService::sharedInstance().recordRepasteFrom(friends ? "friend" : "hot");
  auto open =
      base::Dictionary::make({{"repasteId", std::string(item.getStringForKey("id"))},
                              {"repasteTitle", std::string(item.getStringForKey("friend_name")) + "的转帖"},
                              {"fuid", std::string(item.getStringForKey("friend_uid"))}});
  if (context()) context()->pushWidget(this, "ZADetailViewController", base::Value(open), true);
}

void ZAReadRepasteViewController::tableViewNeedRefresh(ZEPullRefreshTableView& table) {
  // Pulling one table reloads that list alone, unlike widgetWillShow, which requests both.
  refreshList(isFriends(table));
}
