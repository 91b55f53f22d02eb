/*
 * Shows the groups carried in the page's own data and lets the user join one or open it. A tap on
 * a join button becomes a ZATeamJoinGroup task sent under the signed-in user's id; its answer
 * marks the matching rows, reloads the table and passes the new membership on to three other group
 * categories. Observing lasts from widgetWillAppear to widgetWillDisAppear, and row numbers travel
 * to the tap handler in the cells' tags.
 */
#include "groups/ZATeamAddGroupViewController.h"

#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "groups/ZATeamGroupData.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZATeamAddGroupViewController);

ui::ViewRef ZATeamAddGroupViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  tableView_ = std::make_shared<ui::TableView>(root->bounds());
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(tableView_);
  return root;
}

// Read from data() at each call instead of being kept in a field, so the table and the tap
// handlers work from the same source.
ZEJson ZATeamAddGroupViewController::groups() const {
  return ZEJson::jsonWithObject(data()).getJsonForKey("glist");
}

void ZATeamAddGroupViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  navigationItem()->setTitle(std::string(ZEJson::jsonWithObject(data()).getStringForKey("fname")) + "的小组");
  screen_images::tileBackground(*view());
  tableView_->setBackgroundColor(gfx::Color::clear());
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
}

void ZATeamAddGroupViewController::viewDidUnload() {
  // The table is gone after this, which is why requestSuccessForTask tests it before reloading.
  tableView_.reset();
  join_.hide(false);
  ZEBaseViewController::viewDidUnload();
}

void ZATeamAddGroupViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZATeamJoinGroup::kCategory);
}

void ZATeamAddGroupViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  join_.hide(false);
  // Undoes widgetWillAppear: this page's pending tasks are cancelled and its observing ends. A
  // page that comes back registers again.
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}

void ZATeamAddGroupViewController::addTeamClicked(ZATeamListViewCell& cell) {
  // The tag is the row cellForRow gave the cell. A negative row or a missing item ends here,
  // before the progress feedback starts, so no feedback is left waiting for a task that was not
  // sent.
  ZEJson item = groups().getJsonForIndex(cell.tag());
  if (cell.tag() < 0 || !item.json()) return;
  join_.begin("正在加入");
  // The signed-in uid is the task's data id; requestSuccessForTask hands it on as the id of the
  // lists to patch.
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamJoinGroup::kCategory), 0,
                                       ZEBaseData::signedInUid());
  task->argDict()->set(ZATeamJoinGroup::kGroupIds, item.getObjectForKey("gid"));
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamAddGroupViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (task->dataCategory().text() != ZATeamJoinGroup::kCategory) return;
  // The joined ids come from the task, so the rows are matched by gid and not by the position that
  // was tapped.
  std::vector<std::int64_t> ids = ZATeamJoinGroup::groupIds(*task);
  ZEJson list = groups();
  for (std::int64_t gid : ids) {
    for (std::size_t i = 0; i < list.count(); ++i) {
      const ZEJson& item = list.getJsonForIndex(static_cast<std::int32_t>(i));
      if (item.getIdForKey("gid").value() != gid) continue;
      // With joined id 7 and rows 5, 7, 9, the second row gets join = 1 and the search stops. The
      // mark goes into the item itself, where the reload below finds it through groups().
      item.setDataForKey(base::Value(1), "join");
      break;
    }
  }
  if (tableView_) tableView_->reloadData();
  join_.succeeded("加入成功", 2.0);
  for (std::int64_t gid : ids) {
    ZATeamGetMyJoinGroup::onJoinGroup(task, gid, task->dataID());
    ZATeamGetHistoryGroup::onJoinGroup(task, gid, task->dataID());
    ZATeamGetCategoryGroup::onJoinGroup(task, gid, task->dataID());
  }
}

void ZATeamAddGroupViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                        const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  if (task->dataCategory().text() == ZATeamJoinGroup::kCategory) join_.joinFailed(error, true);
}

int ZATeamAddGroupViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(groups().count());
}

ui::TableViewCellRef ZATeamAddGroupViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell =
      std::dynamic_pointer_cast<ZATeamListViewCell>(table.dequeueReusableCell("TeamAddGroupTableViewCell"));
  if (!cell) cell = std::make_shared<ZATeamListViewCell>("TeamAddGroupTableViewCell");
  cell->setDelegate(this);
  // Set for reused cells too, because addTeamClicked relies on the tag to find the row's group.
  cell->setTag(path.row);
  cell->setData(groups().getJsonForIndex(path.row));
  return cell;
}

void ZATeamAddGroupViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  ZEJson item = groups().getJsonForIndex(path.row);
  // The row is deselected first, so a tap that cannot open a page leaves no highlight behind.
  if (path.row < 0 || !item.json() || !context()) return;
  context()->pushWidget(this, "ZATeamDetailViewController",
                        base::Value(base::Dictionary::make(
                            {{"gid", item.getObjectForKey("gid")}, {"title", item.getObjectForKey("name")}})),
                        true);
}
