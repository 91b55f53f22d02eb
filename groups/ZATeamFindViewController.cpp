/*
 * Turns the suggested groups held by the data manager into table sections and opens further
 * screens from them. A refresh adds a task to the engine; when that task ends, with success or
 * failure, the sections are rebuilt from the held answer, not from the task itself. sectionArray_
 * and dataArray_ run in parallel: the same index in both describes one section, and the table
 * callbacks rely on that. Taps in the headers, strips and bottom bar come back through their
 * delegate interfaces and end in push(). Scrolling moves the bar independently of the data.
 */
#include "groups/ZATeamFindViewController.h"

#include "core/ZALogService.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZENavigationController.h"
#include "friends/ConnectionData.h"
#include "groups/ZATeamGroupData.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Preferences.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZATeamFindViewController);

namespace {

// One kind of suggestion, tying the key in the answer to what its header shows and what its full
// list needs. A new kind needs an entry in kSections, and the reserve(3) calls in viewDidLoad
// follow that table's size.
struct Section {
  const char* key;
  // Also the identity of the section: didPressButton finds its entry by comparing this text with
  // the header's, so titles must differ from one another.
  const char* title;
  // What "显示全部" logs and opens.
  const char* log;
  // The title handed to the opened list. It may differ from the header's, as with "常去的小组" and
  // "我常去的小组".
  const char* listTitle;
  int listType;
};

// The order here is the order on screen, since getTeamData walks this table from the top.
constexpr Section kSections[] = {
    {"hot", "热门小组", "hotall", "热门小组", 3},
    {"history", "常去的小组", "hotall", "我常去的小组", 1},
    {"favorite", "猜你喜欢", "guessall", "猜你喜欢", 4},
};

double screenHeight() { return ui::Screen::main().bounds().height(); }

}  // namespace

ZATeamFindViewController::ZATeamFindViewController()
    : ZEListScreen({.withdrawOnPop = true, .promptsFailures = true}) {}

std::vector<std::string> ZATeamFindViewController::listCategories() const {
  return {ZATeamGetInterestingGroups::kCategory};
}

void ZATeamFindViewController::initWithNibName(const std::optional<std::string>& nibName) {
  ZEBaseViewController::initWithNibName(nibName);
  setIsNeedRefresh(1);
}

void ZATeamFindViewController::setIsNeedRefresh(int value) {
  auto& prefs = base::Preferences::standard();
  (void)prefs.set(ZAConnectionListData::kNeedRefreshKey, static_cast<long long>(value));
  (void)prefs.synchronize();
}

int ZATeamFindViewController::isNeedRefresh() {
  return static_cast<int>(base::Preferences::standard().getInt(ZAConnectionListData::kNeedRefreshKey));
}

void ZATeamFindViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  tableView().setTableHeaderHidden(false);
  sectionArray_.reserve(3);
  dataArray_.reserve(3);
  double h = screenHeight();
  // The offset 114 is the bar's height of 50 plus the 64 that scrollViewDidScroll uses for the
  // hidden position. With a screen height of 480 the bar rests at 366 and hides at 416.
  bottomView_ =
      std::make_shared<ZATeamFindBottomView>(gfx::Rect(0, h - 114, view()->bounds().width(), kBarHeight));
  bottomView_->setDelegate(this);
  view()->addSubview(bottomView_);
  navigationItem()->setTitle("发现小组");
  // On this screen type the table gives up 50 points at its lower end, the height of the bar.
  if (ZAUtils_Platform::sharedInstance().screenType() == 0) {
    gfx::Rect frame = tableView().frame();
    tableView().setFrame({frame.x(), frame.y(), frame.width(), frame.height() - kBarHeight});
  }
}

// Once the bar is dropped here, scrollViewDidScroll may still be called, which is why it tests
// bottomView_ first.
void ZATeamFindViewController::viewDidUnload() {
  bottomView_.reset();
  ZEListScreen::viewDidUnload();
}

bool ZATeamFindViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  observeLists();
  return true;
}

void ZATeamFindViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // Read on every appearance, not only the first. Nothing here sets the value back to 0 after a
  // reload, so it goes on reloading until a group or a whole list is opened.
  if (isNeedRefresh() != 0 && listTable()) tableViewNeedRefresh(*listTable());
}

// Shows the table as refreshing before the task is added. widgetWillAppear calls this too, so an
// automatic reload looks the same as one the table asks for.
void ZATeamFindViewController::tableViewNeedRefresh(ZEPullRefreshTableView& table) {
  table.startRefresh(true);
  createTeamTask();
}

void ZATeamFindViewController::createTeamTask() {
  // The task carries the signed-in user's id, the same id getInterestingTeamData uses to look up
  // the answer; the two must stay in step.
  auto task =
      ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamGetInterestingGroups::kCategory), 0,
                               ZEBaseData::signedInUid());
  ZEEngine::sharedInstance().addTask(task);
}

// Looks up by category first and then by user, so an answer held for another account is not picked
// up. When nothing is held for the category the result is an empty ZEJson.
ZEJson ZATeamFindViewController::getInterestingTeamData() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetInterestingGroups::kCategory);
  if (!data) return {};
  return data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("data");
}

// Both arrays are cleared and then filled in pairs, which keeps their indexes aligned. If the
// answer has "hot" and "favorite" but an empty "history", section 0 is "热门小组" and section 1 is
// "猜你喜欢".
void ZATeamFindViewController::getTeamData() {
  dataArray_.clear();
  sectionArray_.clear();
  ZEJson data = getInterestingTeamData();
  for (const Section& section : kSections) {
    ZEJson groups = data.getJsonForKey(section.key);
    // The array test comes first, so a missing key or a value of another shape leaves the section
    // out just as an empty list does.
    if (!groups.json().isArray() || groups.count() == 0) continue;
    dataArray_.push_back(groups);
    sectionArray_.push_back(section.title);
  }
}

void ZATeamFindViewController::listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) {
  // The arrays are rebuilt before the base class handles the answer, so any table callback it
  // causes already sees the new sections.
  getTeamData();
  ZEListScreen::listAnswered(list, task);
}

// Nothing is said: the groups of an earlier answer, if any, show again.
void ZATeamFindViewController::listFailed(std::size_t list, const std::shared_ptr<ZETask>& task) {
  ZEListScreen::listFailed(list, task);
  getTeamData();
  tableView().reloadData();
}

// Each section has a single row, so the section number alone picks the group list. The delegate is
// set on reused and new cells alike, before the data.
ui::TableViewCellRef ZATeamFindViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = reusableCell<ZATeamFindTableViewCell>(table, ZATeamFindTableViewCell::kIdentifier);
  if (!cell) cell = std::make_shared<ZATeamFindTableViewCell>();
  cell->setDelegate(this);
  if (path.section >= 0 && path.section < static_cast<int>(dataArray_.size()))
    cell->setData(dataArray_[path.section]);
  return cell;
}

ui::ViewRef ZATeamFindViewController::viewForHeader(ui::TableView&, int section) {
  auto header = std::make_shared<ZATeamFindSectionHeaderView>(gfx::Rect(0, 0, 320, kHeaderHeight));
  // The title set here is what didPressButton later reads back to tell which section was pressed.
  if (section >= 0 && section < static_cast<int>(sectionArray_.size()))
    header->setTitle(sectionArray_[section]);
  header->setDelegate(this);
  return header;
}

void ZATeamFindViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
}

void ZATeamFindViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  ZEListScreen::scrollViewWillBeginDragging(scrollView);
  // Holds a vertical offset, not an index: where the list stood when the drag began, cut to a
  // whole number. An offset of 120.6 is kept as 120.
  lastIndexPath_ = static_cast<int>(scrollView.contentOffset().y);
}

void ZATeamFindViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!bottomView_) return;
  double y = scrollView.contentOffset().y, h = screenHeight();
  // The comparison is with the start of the drag, not with the previous scroll event. If a drag
  // starts at 100, goes to 180 and returns to 130, the bar stays hidden; it comes back below 100.
  // At offset 0 or less, as at the top of the list, it is always shown.
  if (y > 0 && lastIndexPath_ <= y)
    slideBar(h - 64, 0.5);  // just under the screen's lower edge
  else
    slideBar(h - 114, 0.3);
}

void ZATeamFindViewController::slideBar(double y, double seconds) {
  // The closure holds its own reference to the bar, so the bar outlives a viewDidUnload during the
  // animation. Only y changes in effect: x is put to 0, and width and height are kept.
  ui::Animation::animate(seconds, [bar = bottomView_, y] {
    gfx::Rect frame = bar->frame();
    bar->setFrame({0, y, frame.width(), frame.height()});
  });
}

void ZATeamFindViewController::push(const std::string& uuid, const base::Value& data) {
  // Without a context there is nowhere to push to, and the call does nothing.
  if (context()) context()->pushWidget(this, uuid, data, true);
}

void ZATeamFindViewController::didPressButton(ZATeamFindSectionHeaderView& header) {
  // The pressed section is found by its title, because empty kinds are left out and a position on
  // screen need not match a position in kSections. Pressing "猜你喜欢" opens a list of type 4.
  for (const Section& section : kSections) {
    if (header.title() != section.title) continue;
    ZALogService::sharedInstance().recordOtherGroup(std::string(section.log));
    push("ZATeamListViewController", base::Dictionary::make({{"title", section.listTitle},
                                                             {"uid", ZEBaseData::currentUserId()},
                                                             {"type", section.listType}}));
  }
  setIsNeedRefresh(0);
}

void ZATeamFindViewController::singleTeamDidPressed(const ZEJson& group) {
  push("ZATeamDetailViewController",
       base::Dictionary::make({{"gid", std::string(group.getStringForKey("gid"))},
                               {"title", std::string(group.getStringForKey("name"))}}));
  setIsNeedRefresh(0);
}

void ZATeamFindViewController::bottomButtonDidPressed(ui::Button&) { push("ZATeamShakeViewController"); }
