/*
 * Two parallel arrays feed the table: section 0 holds the gifts, section 1 the birthday friends.
 * Each appearance first rebuilds both from the stores and reloads, then sends one task per list;
 * answers and failures alike come back through answered(), which rebuilds and reloads again. The
 * cells have this controller as delegate, and their taps push "ZASendGiftViewController" with a
 * gift index or a receiver. The table methods rely on getGiftData() having filled both arrays in
 * the same order.
 */
#include "friends/ZAGiftViewController.h"

#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "friends/BirthdayGifts.h"
#include "friends/GiftData.h"
#include "friends/ZABirthFriendData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"

TAVELO_REGISTER_CLASS(ZAGiftViewController);

namespace {

constexpr double kHeaderHeight = 27;

}  // namespace

// The list index that comes with an answer is not used: answered() tells the two lists apart by
// the task's category.
std::vector<std::string> ZAGiftViewController::listCategories() const {
  return {ZAGiftData::kCategory, ZABirthFriendData::kCategory};
}

void ZAGiftViewController::viewDidLoad() {
  screen_images::tileBackground(*view());
  navigationItem()->setTitle("礼物");
  sectionArray_.reserve(2);
  dataArray_.reserve(2);
  tableView().setTableFooterView(std::make_shared<ui::View>(gfx::Rect()));
}

bool ZAGiftViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  return true;
}

void ZAGiftViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  setupDesktopNavigationItem();
  // The stored lists go on screen before the refresh starts, so there are rows to look at while
  // both tasks run. No answer has come yet, hence no pruning.
  getGiftData(false);
  tableView().reloadData();
  // Called directly, as if the user had pulled the table, so that opening and pulling take the
  // same path.
  tableViewNeedRefresh(tableView());
  observeLists();
}

void ZAGiftViewController::tableViewNeedRefresh(ZEPullRefreshTableView& table) {
  table.startRefresh(true);
  createGiftTask();
}

void ZAGiftViewController::createGiftTask() {
  const std::int64_t uid = ZEBaseData::signedInUid();
  ZETask::createWithSender(shared_from_this(), ZAGiftData::kCategory, 0, uid)->addToEngine();
  ZETask::createWithSender(shared_from_this(), ZABirthFriendData::kCategory, 0, uid)->addToEngine();
}

// A failed birthday answer leaves the store as it was, possibly empty: the given-gift
// list is pruned against an answer only, or it would lose friends still to come.
void ZAGiftViewController::answered(const std::shared_ptr<ZETask>& task, bool success) {
  endLoading();
  // A null task counts as no birthday answer; it is tested before it is dereferenced.
  getGiftData(success && task && task->dataCategory().text() == ZABirthFriendData::kCategory);
  tableView().reloadData();
}

// Without a store for the category an empty ZEJson stands in, and arrayOrEmpty() makes the result
// an array either way, so callers can count it unchecked.
ZEJson ZAGiftViewController::getGiftJson() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAGiftData::kCategory);
  ZEJson list = data ? data->objectListDataForID(ZEBaseData::signedInUid()) : ZEJson();
  return list.arrayOrEmpty();
}

ZEJson ZAGiftViewController::getBirthFriendJson() const { return ZABirthFriendData::signedInBirthList(); }

void ZAGiftViewController::getGiftData(bool prune) {
  // Both arrays are emptied and refilled together: a title and its list share one index, and the
  // table methods take 0 to be the gifts.
  sectionArray_.clear();
  dataArray_.clear();
  sectionArray_.push_back("热门礼物:");
  dataArray_.push_back(getGiftJson());
  sectionArray_.push_back("生日好友:");
  dataArray_.push_back(getBirthFriendJson());
  if (prune) receivers();
}

void ZAGiftViewController::receivers() {
  giftReceiversArray_ = birthday_gifts::prune(getBirthFriendJson().json());
}

// --- Table ---

int ZAGiftViewController::numberOfSections(ui::TableView&) { return static_cast<int>(sectionArray_.size()); }

int ZAGiftViewController::numberOfRows(ui::TableView&, int section) {
  // The gifts share a single cell, so this row exists however many there are, even none.
  if (section == 0) return 1;
  if (section < 0 || section >= static_cast<int>(dataArray_.size())) return 0;
  // With no birthdays max(1, 0) still gives one row, which cellForRow() fills with the
  // "BirthWithNoFriend" cell; with 3 birthdays it gives 3.
  return std::max<int>(1, static_cast<int>(dataArray_[static_cast<std::size_t>(section)].count()));
}

double ZAGiftViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
  return path.section == 0 ? ZAHotGiftCell::height() : ZABirthListCell::height();
}

double ZAGiftViewController::heightForHeader(ui::TableView&, int) { return kHeaderHeight; }

ui::ViewRef ZAGiftViewController::viewForHeader(ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(sectionArray_.size())) return nullptr;
  auto header = std::make_shared<ZAGiftSectionHeaderView>(gfx::Rect(0, 0, 320, kHeaderHeight));
  header->setTitle(sectionArray_[static_cast<std::size_t>(section)]);
  return header;
}

ui::TableViewCellRef ZAGiftViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  // at() throws for a section without a list; numberOfSections() offers only those getGiftData()
  // filled.
  const ZEJson& list = dataArray_.at(static_cast<std::size_t>(path.section));
  if (path.section == 0) {
    auto cell = reusableCell<ZAHotGiftCell>(table, "HotGiftCell");
    if (!cell) cell = std::make_shared<ZAHotGiftCell>("HotGiftCell");
    cell->setData(list.json());
    cell->setDelegate(this);
    return cell;
  }
  if (list.count() > 0) {
    auto cell = reusableCell<ZABirthListCell>(table, "friendCell");
    if (!cell) cell = std::make_shared<ZABirthListCell>("friendCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setData(list.json().arrayValue()->at(static_cast<std::size_t>(path.row)));
    cell->setDelegate(this);
    // The tag carries the row to sendToFriend(). It is set on every pass because a reused cell
    // still has the tag of its former row.
    cell->sendButton().setTag(path.row);
    return cell;
  }
  auto cell = reusableCell<ZANoBirthFriendTableViewCell>(table, "BirthWithNoFriend");
  if (!cell) cell = std::make_shared<ZANoBirthFriendTableViewCell>("BirthWithNoFriend");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

// --- Opening the send-gift screen ---

void ZAGiftViewController::sendGiftData(ui::View& tile) {
  if (!context()) return;
  context()->pushWidget(this, "ZASendGiftViewController",
                        base::Value(base::Dictionary::make({{"kGiftViewControllerArrayIndex", tile.tag()}})));
}

void ZAGiftViewController::sendToFriend(ui::Button& button) {
  ZEJson birthdays = getBirthFriendJson();
  // The list is read afresh from the store, while the tag dates from when the cell was filled, so
  // it is checked against the present count: with 2 friends only 0 and 1 pass.
  if (button.tag() < 0 || button.tag() >= static_cast<int>(birthdays.count()) || !context()) return;
  const ZEJson& entry = birthdays.getJsonForIndex(button.tag());
  auto receiver = base::Dictionary::make(
      {{"UNIVIEW_USER_NAME", std::string(entry.getStringForKey("fname"))},
       {"UNIVIEW_USER_UID", static_cast<long long>(entry.getIdForKey("fuid").value())},
       {"UNIVIEW_USER_LOGO", std::string(entry.getStringForKey("flogo"))},
       {"UNIVIEW_USER_BIRTHDAY_DISPLAY", std::string(entry.getStringForKey("birthday"))}});
  // The receiver goes in an array of one, and -1 takes the place of a tile's tag because no gift
  // has been chosen here.
  context()->pushWidget(this, "ZASendGiftViewController",
                        base::Value(base::Dictionary::make({{"kGiftViewController_Array_Receivers",
                                                             base::Array::make({base::Value(receiver)})},
                                                            {"kGiftViewControllerArrayIndex", -1}})));
}
