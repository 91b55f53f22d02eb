/*
 * Shows the hot groups when the screen opens and replaces them with the matches once a keyword is
 * entered. Both lists pass through teamListArray_, which the rows, taps and joins index, so only
 * one is on show at a time. A request goes to the engine as a task; its answer sets the search
 * state, refills the array from the data manager and then settles the footer and reloads the
 * table, in that order. Joins run beside this: their answers mark the cached lists without
 * rebuilding the array here.
 */
#include "groups/ZATeamSearchViewController.h"

#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "groups/ZATeamGroupData.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/WeakCallback.h"

TAVELO_REGISTER_CLASS(ZATeamSearchViewController);

// ---- Footer ----

ZATeamSearchFooterView::ZATeamSearchFooterView(const gfx::Rect& frame) : ui::View(frame) {
  // The label takes the footer's own frame as it is, so the footer has to be created at origin
  // 0,0, as viewDidLoad() does; another origin would shift the text twice.
  label_ = std::make_shared<ui::Label>(frame);
  label_->setBackgroundColor(gfx::Color::clear());
  label_->setTextAlignment(ui::TextAlignment::Center);
  label_->setTextColor(gfx::Color::rgba(180 / 255.0, 180 / 255.0, 180 / 255.0));
  label_->setFont(gfx::Font::systemFont(12));
  label_->setShadowColor(gfx::Color::white());
  label_->setShadowOffset({0, 1});
  addSubview(label_);
}

void ZATeamSearchFooterView::setTitle(const std::string& title) {
  title_ = title;
  label_->setText(title);
}

// ---- Screen ----

std::vector<std::string> ZATeamSearchViewController::listCategories() const {
  return {ZATeamHotListData::kCategory, ZATeamSearchListData::kCategory};
}

void ZATeamSearchViewController::observe(const char* category) {
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), category);
}

void ZATeamSearchViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  teamListArray_.reserve(20);
  screen_images::tileBackground(*view(), "bg@2x.png");
  navigationItem()->setLeftBarViewItem(ZANavigationButtonHelper::createNavView(
      screen_images::image("globle_return_btn_top@2x.png"), {0, 3, 0, -3}, -7, this,
      base::weakly(this, [](ZATeamSearchViewController& me) { me.backButtonPressed(); })));
  navigationItem()->setTitle("搜索小组");
  searchBar_ = std::make_shared<ZASearchView>(gfx::Rect(0, 0, 320, 45));
  searchBar_->setFixedWidth(true);
  searchBarDelegation_ = base::delegation(searchBar_, this);
  searchBar_->inputTextFiled().setPlaceholder("输入小组名查找");
  teamListTableView().setTableHeaderView(searchBar_);
  footerView_ = std::make_shared<ZATeamSearchFooterView>(gfx::Rect(0, 0, 320, 88));
  footerView_->setTitle(kNoResult);
  setSearchState(0);
  // Comes last: the answer is shown through the table header, search bar and footer set up above.
  createHotTeamTask();
}

void ZATeamSearchViewController::viewDidUnload() {
  // The delegation refers to the search bar, so it ends before the bar is let go.
  searchBarDelegation_.reset();
  searchBar_.reset();
  footerView_.reset();
  loading_.hide(false);
  ZEListScreen::viewDidUnload();
}

void ZATeamSearchViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  loading_.hide(false);
}

void ZATeamSearchViewController::widgetDidPop() {
  ZEListScreen::widgetDidPop();
  // Search results go with the screen, while the hot list's cache is left in place.
  if (auto search = ZATeamSearchListData::instance()) search->clearAllCache();
  if (listTable()) listTable()->setTableFooterView(nullptr);
}

void ZATeamSearchViewController::backButtonPressed() {
  if (context()) context()->popWidget(this, true);
}

void ZATeamSearchViewController::createHotTeamTask() {
  // The task carries the signed-in user's id, and initializeTeamListArray() reads the list back
  // under the same id; the two have to agree.
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamHotListData::kCategory), 0,
                                       ZEBaseData::signedInUid());
  ZEEngine::sharedInstance().addTask(task);
  observe(ZATeamHotListData::kCategory);
}

void ZATeamSearchViewController::search(const std::string& text) {
  ZALogService::sharedInstance().recordGroupMain(std::string("searchresult"));
  searchKeyWord_ = text;
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamSearchListData::kCategory),
                                       0, ZEBaseData::signedInUid());
  task->setArgDict(base::Dictionary::make({{ZATeamSearchListData::kNameKey, text}}));
  ZEEngine::sharedInstance().addTask(task);
  observe(ZATeamSearchListData::kCategory);
  // Ended by setSearchState(2), which both an answer and a failure of the search reach, or by the
  // screen disappearing.
  loading_.begin("正在加载");
}

void ZATeamSearchViewController::addButtonPressed(int row) {
  // The list can be emptied or replaced after a row was drawn, so a row number beyond it is
  // ignored.
  if (row < 0 || row >= static_cast<int>(teamListArray_.size())) return;
  const ZEJson& group = teamListArray_[row];
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamJoinGroup::kCategory), 0,
                                       ZEBaseData::signedInUid());
  task->argDict()->set(ZATeamJoinGroup::kGroupIds, std::string(group.getStringForKey("gid")));
  ZEEngine::sharedInstance().addTask(task);
  observe(ZATeamJoinGroup::kCategory);
  loading_.begin("正在加入");
}

// States used here: 0 on load, 1 when a keyword is entered, 2 when the search has answered or
// failed, 5 when the hot list has. The state is recorded even without a table, because the footer
// depends on it. State 5 stops before the table is touched and leaves the loading notice alone,
// since that may belong to a search still under way.
void ZATeamSearchViewController::setSearchState(int state) {
  searchState_ = state;
  if (!listTable() || state >= 5) return;
  listTable()->setTableHeaderHidden(true);
  if (state == 2) {
    listTable()->refreshFinished();
    loading_.hide(false);
  }
}

void ZATeamSearchViewController::initializeTeamListArray(const char* category) {
  // Emptied before the lookup, so a category without data leaves no rows of the previous list
  // behind.
  teamListArray_.clear();
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!data) return;
  ZEJson list =
      data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("data").getJsonForKey("group_list");
  for (std::size_t i = 0; i < list.count(); ++i)
    teamListArray_.push_back(list.getJsonForIndex(static_cast<std::int32_t>(i)));
}

// Does not reload the table; callers follow it with resetFooterViewShouldDeleteKeyword(), which
// does.
void ZATeamSearchViewController::clearData() {
  if (auto hot = ZATeamHotListData::instance()) hot->clearAllCache();
  if (auto search = ZATeamSearchListData::instance()) search->clearAllCache();
  teamListArray_.clear();
}

// Reads teamListArray_ and searchState_, so both must be up to date first. With rows there is no
// footer. An empty search answer (state 2) shows the "no result" footer, while an empty hot list
// (state 5) shows none, as nothing was searched for. Whenever the list is empty the keyboard focus
// goes to the search field.
void ZATeamSearchViewController::resetFooterViewShouldDeleteKeyword(bool deleted) {
  if (!listTable()) return;
  if (deleted) {
    listTable()->setTableFooterView(nullptr);
    searchBar_->inputTextFiled().becomeFirstResponder();
  } else if (!teamListArray_.empty()) {
    listTable()->setTableFooterView(nullptr);
  } else {
    listTable()->setTableFooterView(searchState_ == 5 ? nullptr : footerView_);
    searchBar_->inputTextFiled().becomeFirstResponder();
  }
  listTable()->reloadData();
}

void ZATeamSearchViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamJoinGroup::kCategory) {
    // Every join this screen hears marks both lists; only its own is reported.
    if (task->senders()->contains(this)) loading_.succeeded("加入成功", 1.0);
    // A join task can name several groups, so each id is marked in both lists.
    for (std::int64_t gid : ZATeamJoinGroup::groupIds(*task)) {
      ZATeamHotListData::onJoinGroup(task, gid, task->dataID());
      ZATeamSearchListData::onJoinGroup(task, gid, task->dataID());
    }
    return;
  }
  ZEListScreen::requestSuccessForTask(task);
}

void ZATeamSearchViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                      const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
  if (task->dataCategory().text() != ZATeamJoinGroup::kCategory)
    return ZEListScreen::requestFailedForTask(task, error);
  // Another sender's failed join is dropped here, after the list categories have gone to
  // ZEListScreen.
  if (!task->senders()->contains(this)) return;
  bool onTop = context() && context()->currentWidget().get() == this;
  loading_.joinFailed(error, onTop, 1.0);
}

void ZATeamSearchViewController::listAnswered(std::size_t, const std::shared_ptr<ZETask>& task) {
  const char* category = task->dataCategory().text() == ZATeamHotListData::kCategory
                             ? ZATeamHotListData::kCategory
                             : ZATeamSearchListData::kCategory;
  // The state goes first because the footer step tells an empty hot list from an empty search by
  // it. A search without matches runs 1, then 2, then an empty array, then the footer.
  setSearchState(category == ZATeamHotListData::kCategory ? 5 : 2);
  initializeTeamListArray(category);
  resetFooterViewShouldDeleteKeyword(false);
}

// A failure looks like an empty answer.
void ZATeamSearchViewController::listFailed(std::size_t, const std::shared_ptr<ZETask>& task) {
  setSearchState(task->dataCategory().text() == ZATeamHotListData::kCategory ? 5 : 2);
  // The array has to be empty before the footer is chosen, or the old rows would count as a
  // result.
  clearData();
  resetFooterViewShouldDeleteKeyword(false);
}

void ZATeamSearchViewController::zaSearchViewInSearchState(ZASearchView&, bool) {
  if (listTable()) listTable()->reloadData();
}

void ZATeamSearchViewController::zaSearchViewFinishInputKeyword(ZASearchView&, const std::string& keyword) {
  setSearchState(1);
  search(keyword);
}

// Deleting the keyword leaves an empty list without a footer and the field ready for typing; the
// hot list is not requested again here.
void ZATeamSearchViewController::zaSearchViewShouldDeleteKeyword(ZASearchView&, bool) {
  clearData();
  resetFooterViewShouldDeleteKeyword(true);
}

ui::TableViewCellRef ZATeamSearchViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = reusableCell<ZATeamSearchTableViewCell>(table, kCellIdentifier);
  if (!cell) cell = std::make_shared<ZATeamSearchTableViewCell>(kCellIdentifier);
  cell->setDelegate(this);
  // A reused cell still carries the row number and group of its former place, so both are set anew
  // each time.
  cell->setTag(path.row);
  if (path.row >= 0 && path.row < static_cast<int>(teamListArray_.size()))
    cell->setData(teamListArray_[path.row]);
  return cell;
}

void ZATeamSearchViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  // The deselection comes before the checks, so a tap that opens nothing does not leave its row
  // selected.
  table.deselectRow(path, true);
  if (path.row < 0 || path.row >= static_cast<int>(teamListArray_.size()) || !context()) return;
  const ZEJson& group = teamListArray_[path.row];
  context()->pushWidget(
      this, "ZATeamDetailViewController",
      base::Value(base::Dictionary::make({{"gid", std::string(group.getStringForKey("gid"))},
                                          {"title", std::string(group.getStringForKey("name"))}})),
      true);
}

void ZATeamSearchViewController::scrollViewDidScroll(ui::ScrollView&) {
  // Scrolling puts the keyboard away only when there are rows to look at; with an empty list the
  // field keeps the focus it was just given.
  if (!teamListArray_.empty() && searchBar_) searchBar_->inputTextFiled().resignFirstResponder();
}
