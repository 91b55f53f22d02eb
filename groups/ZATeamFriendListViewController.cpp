/*
 * Shows the members of a group or the people who liked a topic, and handles friend requests and
 * removals from the rows. Tasks go to the engine, their answers are held by the data manager, and
 * listAnswered copies the held list into array_, which the table methods read. A removal hides its
 * row at once through deletedUser_ and stays undoable until the task is answered:
 * requestFailedForTask brings the row back. Friend-request states sit outside the instance, keyed
 * by user id, so cells filled later find them again.
 */
#include "groups/ZATeamFriendListViewController.h"

#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "detail/ZAAddMoreFriendData.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamJoinFeedback.h"
#include "groups/ZATeamTopicData.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/Singleton.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZATeamFriendListViewController);

namespace {

ZEJson heldAnswer(const char* category, std::int64_t id) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  return data ? data->getZEJsonObjectForID(id) : ZEJson();
}

}  // namespace

// One map for all instances, created on first use. Keys are user ids as text, so the writers and
// cellForRow must form them alike.
std::map<std::string, std::string>& ZATeamFriendListViewController::requestStates() {
  static base::Singleton<std::map<std::string, std::string>> states;
  return *states;
}

ZATeamFriendListViewController::ZATeamFriendListViewController() : ZEListScreen({.withdrawOnPop = true}) {}

// The people of either type, and the answers of the friend requests and removals
// sent from the rows.
std::vector<std::string> ZATeamFriendListViewController::listCategories() const {
  return {ZATeamGetGroupMember::kCategory, ZATeamGetLikeTopicList::kCategory, ZAAddMoreFriendData::kCategory,
          ZATeamQuitGroupData::kCategory};
}

int ZATeamFriendListViewController::type() const {
  return ZEJson::jsonWithObject(data()).getIntForKey("type");
}

std::int64_t ZATeamFriendListViewController::groupId() const {
  return base::Id::of(ZEJson::jsonWithObject(data()).getObjectForKey("gid")).value();
}

std::int64_t ZATeamFriendListViewController::topicId() const {
  return base::Id::of(ZEJson::jsonWithObject(data()).getObjectForKey("topicid")).value();
}

// Reads the held member answer, so the result can change with a new answer; viewDidLoad and
// listAnswered both set the button from it. An empty flag, "0" and "false" mean no; other text
// means yes.
bool ZATeamFriendListViewController::isAdmin() const {
  std::string flag = heldAnswer(ZATeamGetGroupMember::kCategory, groupId())
                         .getJsonForKey("data")
                         .getJsonForKey("ginfo")
                         .getStringForKey("is_admin");
  return type() == 0 && !flag.empty() && flag != "0" && flag != "false";
}

void ZATeamFriendListViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  deletedUser_.clear();
  navigationItem()->setTitle(std::string(ZEJson::jsonWithObject(data()).getStringForKey("title")));
  settingsButton_ = ZANavigationButtonHelper::createNavButton(
      screen_images::image("global_btn_setting@2x.png"), {0, 3, 0, -2});
  settingsButton_->addTarget(this, base::weakly(this, &ZATeamFriendListViewController::rightButtonClicked),
                             ui::kTouchUpInside);
  settingsButton_->setHidden(!isAdmin());
  navigationItem()->setRightBarViewItem(settingsButton_);
  makeGetMoreRow("TeamFriendListTableViewGetMoreCell");
  screen_images::tileBackground(*view());
  refresh();
}

void ZATeamFriendListViewController::viewDidUnload() {
  deletedUser_.clear();
  array_.clear();
  ZEListScreen::viewDidUnload();
}

void ZATeamFriendListViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  observeLists();
}

void ZATeamFriendListViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}

void ZATeamFriendListViewController::refresh() {
  ZEJson entry = ZEJson::jsonWithObject(data());
  // Tested before startRefresh, so the table is not left showing a refresh that no task will end.
  if (!entry.getObjectForKey("gid") || !listTable()) return;
  listTable()->startRefresh(true);
  std::string gid = base::Id::textOf(entry.getObjectForKey("gid"));
  if (type() == 1) {
    // The topic id is the task's data id, which listAnswered compares with its own before showing
    // the likers.
    auto task = ZETask::createWithSender(shared_from_this(),
                                         std::string_view(ZATeamGetLikeTopicList::kCategory), 0, topicId());
    task->setArgDict(
        base::Dictionary::make({{"fuid", ZEBaseData::currentUserId()},
                                {"gid", gid},
                                {"topicid", base::Id::textOf(entry.getObjectForKey("topicid"))}}));
    ZEEngine::sharedInstance().addTask(task);
  } else if (type() == 0) {
    // The argument before the data id is 0 here and 1 in getMore, which tells the first page from
    // a further one. The argument names must match the placeholders in the path of
    // ZATeamGetGroupMember.
    auto task = ZETask::createWithSender(shared_from_this(),
                                         std::string_view(ZATeamGetGroupMember::kCategory), 0, groupId());
    task->setArgDict(base::Dictionary::make({{"uid", ZEBaseData::currentUserId()},
                                             {"gid", gid},
                                             {"start", "0"},
                                             {"num", std::to_string(kPageSize)},
                                             {"before", "0"}}));
    ZEEngine::sharedInstance().addTask(task);
  }
}

void ZATeamFriendListViewController::getMore(std::size_t) {
  // The next page starts after the members held: those removed here are gone from
  // the server's list too, so counting them again would skip as many.
  ZEJson members =
      heldAnswer(ZATeamGetGroupMember::kCategory, groupId()).getJsonForKey("data").getJsonForKey("list");
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamGetGroupMember::kCategory),
                                       1, groupId());
  task->setArgDict(base::Dictionary::make(
      {{"uid", ZEBaseData::currentUserId()},
       {"gid", base::Id::textOf(ZEJson::jsonWithObject(data()).getObjectForKey("gid"))},
       {"start", static_cast<long long>(members.count())},
       {"num", std::to_string(kPageSize)},
       {"before", "0"}}));
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamFriendListViewController::tableViewNeedRefresh(ZEPullRefreshTableView&) {
  // The first page is to be shown as the server gives it, so locally hidden members are forgotten
  // first.
  deletedUser_.clear();
  refresh();
}

// Filtering through deletedUser_ keeps a page that arrives during a removal from bringing the row
// back. Held members 7, 8 and 9 with 8 in the set give rows for 7 and 9.
void ZATeamFriendListViewController::rebuildMembers() {
  array_.clear();
  ZEJson list =
      heldAnswer(ZATeamGetGroupMember::kCategory, groupId()).getJsonForKey("data").getJsonForKey("list");
  for (std::size_t i = 0; i < list.count(); ++i) {
    const ZEJson& person = list.getJsonForIndex(static_cast<std::int32_t>(i));
    if (!deletedUser_.count(person.getIdForKey("uid").value())) array_.push_back(person.json());
  }
}

// Chooses by the task's category, because listCategories mixes lists with actions. The two list
// branches also compare type and data id, so an answer for another group or topic leaves the rows
// alone.
void ZATeamFriendListViewController::listAnswered(std::size_t, const std::shared_ptr<ZETask>& task) {
  if (const auto& row = getMoreRow()) row->startLoading(false);
  const std::string& category = task->dataCategory().text();
  if (category == ZAAddMoreFriendData::kCategory) {
    requestStates()[base::Id::textOf(task->argDict()->get("uid"))] = "2";
    tableView().reloadData();
  } else if (category == ZATeamGetGroupMember::kCategory && type() == 0 && task->dataID() == groupId()) {
    rebuildMembers();
    settingsButton_->setHidden(!isAdmin());
    tableView().reloadData();
    ZATeamJoinFeedback::closeRefresh(tableView());
  } else if (category == ZATeamGetLikeTopicList::kCategory && type() == 1 && task->dataID() == topicId()) {
    array_.clear();
    ZEJson likers = heldAnswer(ZATeamGetLikeTopicList::kCategory, topicId())
                        .getJsonForKey("data")
                        .getJsonForKey("like_user");
    for (std::size_t i = 0; i < likers.count(); ++i)
      array_.push_back(likers.getJsonForIndex(static_cast<std::int32_t>(i)).json());
    tableView().reloadData();
    ZATeamJoinFeedback::closeRefresh(tableView());
  } else if (category == ZATeamQuitGroupData::kCategory && task->senders()->contains(this)) {
    // The page beneath normally patches the members; this list must follow even
    // when it was opened some other way.
    ZATeamGetGroupMember::onMyJoinOrQuit(task, false, base::Id::of(task->argDict()->get("uid")).value(),
                                         groupId());
  }
}

// Failures of friend requests and removals end here; other categories go on to the base class. The
// main thread is required because the state map and array_ have no lock.
void ZATeamFriendListViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                          const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  const std::string& category = task->dataCategory().text();
  if (category == ZAAddMoreFriendData::kCategory) {
    requestStates()[base::Id::textOf(task->argDict()->get("uid"))] = "0";
    return;
  }
  if (category == ZATeamQuitGroupData::kCategory) {
    if (!task->senders()->contains(this)) return;
    // The member is still in the group: the row comes back and the user is told.
    deletedUser_.erase(base::Id::of(task->argDict()->get("uid")).value());
    // A failed removal does not patch the held answer, so rebuilding from it puts the member back
    // in the old place.
    rebuildMembers();
    if (listTable()) listTable()->reloadData();
    if (auto hud = ZALumapaneHelper::buildFailedHUB("移出失败")) hud->flashInKeyWindow(2.0);
    return;
  }
  ZEListScreen::requestFailedForTask(task, error);
}

int ZATeamFriendListViewController::numberOfRows(ui::TableView&, int) {
  // The extra row is the closing one: 23 members give 24 rows, and cellForRow answers index 23
  // with closingRow.
  return static_cast<int>(array_.size()) + (paged() ? 1 : 0);
}

ui::TableViewCellRef ZATeamFriendListViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  if (path.row >= static_cast<int>(array_.size())) return closingRow();
  auto cell = reusableCell<ZATeamFriendListViewCell>(table, "TeamFriendListTableViewCell");
  if (!cell) cell = std::make_shared<ZATeamFriendListViewCell>("TeamFriendListTableViewCell");
  cell->setDelegate(this);
  // The tag is how the click handlers get from a cell back to its person: they use it as an index
  // into array_.
  cell->setTag(path.row);
  ZEJson person = ZEJson::jsonWithObject(array_[path.row]);
  auto state = requestStates().find(person.getIdForKey("uid").text());
  // No entry and a failed request both give 0, so a failed request looks like one never sent. The
  // states written in this class are single digits, as stoi needs a number.
  cell->setData(person, state == requestStates().end() ? 0 : std::stoi(state->second), editing_);
  cell->setDeletable(editing_ && canEditRow(path.row));
  return cell;
}

void ZATeamFriendListViewController::openProfile(int row) {
  // The upper bound also ignores a tap on the closing row, whose index equals the size of array_.
  if (row < 0 || row >= static_cast<int>(array_.size()) || !context()) return;
  ZEJson person = ZEJson::jsonWithObject(array_[row]);
  context()->pushWidget(this, "ZAProfileViewController",
                        base::Value(base::Dictionary::make(
                            {{"UNIVIEW_USER_UID", person.getIdForKey("uid").text()},
                             {"UNIVIEW_USER_NAME", std::string(person.getStringForKey("name"))},
                             {"UNIVIEW_USER_LOGO", std::string(person.getStringForKey("logo90"))}})),
                        true);
}

void ZATeamFriendListViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  openProfile(path.row);
}

void ZATeamFriendListViewController::logoClicked(ZATeamFriendListViewCell& cell) { openProfile(cell.tag()); }

void ZATeamFriendListViewController::addFriendClicked(ZATeamFriendListViewCell& cell) {
  if (cell.tag() < 0 || cell.tag() >= static_cast<int>(array_.size())) return;
  ZALogService::sharedInstance().addLog(137, std::string("addfriend"));
  std::string uid = ZEJson::jsonWithObject(array_[cell.tag()]).getIdForKey("uid").text();
  auto task =
      ZETask::createWithSender(shared_from_this(), std::string_view(ZAAddMoreFriendData::kCategory), 0, 0);
  task->setArgDict(
      base::Dictionary::make({{"uid", uid}, {ZAAddMoreFriendData::kUidsKey, base::Array::make({uid})}}));
  ZEEngine::sharedInstance().addTask(task);
  requestStates()[uid] = "1";
}

void ZATeamFriendListViewController::rightButtonClicked() {
  editing_ = !editing_;
  if (listTable()) listTable()->reloadData();
}

bool ZATeamFriendListViewController::canEditRow(int row) const {
  if (row < 0 || row >= static_cast<int>(array_.size())) return false;
  ZEJson person = ZEJson::jsonWithObject(array_[row]);
  // This "is_admin" belongs to the listed person, while the one in isAdmin comes from the group's
  // info.
  return person.getIdForKey("uid").value() != ZEBaseData::signedInUid() &&
         person.getIntForKey("is_admin") != 1;
}

void ZATeamFriendListViewController::deleteRow(int row) {
  if (!canEditRow(row)) return;
  ZEJson person = ZEJson::jsonWithObject(array_[row]);
  // Keeps the user id and not the row, since the list may be rebuilt while the alert is open. 0
  // means that no question is pending.
  pendingRemoval_ = person.getIdForKey("uid").value();
  // Both buttons are passed as "other" buttons after an empty cancel title. The confirming one
  // must stay first, because clickedButtonAtIndex compares with firstOtherButtonIndex.
  alert_ =
      std::make_shared<ui::AlertView>("", "将" + std::string(person.getStringForKey("name")) + "移出小组？",
                                      this, "", std::vector<std::string>{"确定", "取消"});
  alert_->show();
}

void ZATeamFriendListViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  std::int64_t uid = pendingRemoval_;
  // Cleared before the first return, so cancelling also leaves nothing pending and a repeated
  // callback does nothing.
  pendingRemoval_ = 0;
  if (alert.firstOtherButtonIndex() != index || uid == 0) return;
  auto it = std::find_if(array_.begin(), array_.end(), [&](const base::Value& p) {
    return ZEJson::jsonWithObject(p).getIdForKey("uid").value() == uid;
  });
  if (it == array_.end()) return;
  auto task =
      ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamQuitGroupData::kCategory), 0, 0);
  task->setArgDict(base::Dictionary::make(
      {{"gids", base::Id::textOf(ZEJson::jsonWithObject(data()).getObjectForKey("gid"))},
       {"uid", std::to_string(uid)},
       {"admin", "1"}}));
  ZEEngine::sharedInstance().addTask(task);
  // Hides the member before the server answers. The id stays in the set until the removal fails,
  // the user pulls to refresh, or the view is loaded or unloaded.
  deletedUser_.insert(uid);
  array_.erase(it);
  if (listTable()) listTable()->reloadData();
}
