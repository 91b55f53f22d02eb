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
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/WeakCallback.h"

TAVELO_REGISTER_CLASS(ZATeamSearchViewController);

namespace {

std::int64_t myUid() { return base::Id::parse(ZEBaseData::currentUserId()).value_or(base::Id()).value(); }

}  // namespace

// ---- Footer ----

ZATeamSearchFooterView::ZATeamSearchFooterView(const gfx::Rect& frame) : ui::View(frame) {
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

ZATeamSearchViewController::~ZATeamSearchViewController() {
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

std::shared_ptr<ZEDataObserver> ZATeamSearchViewController::self() {
  return base::sharedFrom<ZEDataObserver>(this);
}

void ZATeamSearchViewController::observe(const char* category) {
  ZEEngine::sharedInstance().addDataObserver(self(), category);
}

ui::ViewRef ZATeamSearchViewController::loadView() {
  return ZEPullRefreshTableView::makeScreenRoot(teamListTableView_);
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
  searchBar_->setDelegate(this);
  searchBar_->inputTextFiled().setPlaceholder("输入小组名查找");
  teamListTableView_->setTableHeaderView(searchBar_);
  teamListTableView_->setDataSource(this);
  teamListTableView_->setDelegate(this);
  footerView_ = std::make_shared<ZATeamSearchFooterView>(gfx::Rect(0, 0, 320, 88));
  footerView_->setTitle(kNoResult);
  setSearchState(0);
  createHotTeamTask();
}

void ZATeamSearchViewController::viewDidUnload() {
  if (searchBar_) searchBar_->setDelegate(nullptr);
  searchBar_.reset();
  teamListTableView_.reset();
  footerView_.reset();
  loading_.hide(false);
  ZEBaseViewController::viewDidUnload();
}

void ZATeamSearchViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  loading_.hide(false);
}

void ZATeamSearchViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  if (auto search = ZATeamSearchListData::instance()) search->clearAllCache();
  if (teamListTableView_) teamListTableView_->setTableFooterView(nullptr);
  ZEEngine::sharedInstance().removeDataObserver(self());
}

void ZATeamSearchViewController::backButtonPressed() {
  if (context()) context()->popWidget(this, true);
}

void ZATeamSearchViewController::createHotTeamTask() {
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamHotListData::kCategory), 0,
                                       myUid());
  ZEEngine::sharedInstance().addTask(task);
  observe(ZATeamHotListData::kCategory);
}

void ZATeamSearchViewController::search(const std::string& text) {
  ZALogService::sharedInstance().recordGroupMain(std::string("searchresult"));
  searchKeyWord_ = text;
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamSearchListData::kCategory),
                                       0, myUid());
  task->setArgDict(base::Dictionary::make({{ZATeamSearchListData::kNameKey, text}}));
  ZEEngine::sharedInstance().addTask(task);
  observe(ZATeamSearchListData::kCategory);
  loading_.begin("正在加载");
}

void ZATeamSearchViewController::addButtonPressed(int row) {
  if (row < 0 || row >= static_cast<int>(teamListArray_.size())) return;
  const ZEJson& group = teamListArray_[row];
  auto task =
      ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamJoinGroup::kCategory), 0, myUid());
  task->argDict()->set(ZATeamJoinGroup::kGroupIds, std::string(group.getStringForKey("gid")));
  ZEEngine::sharedInstance().addTask(task);
  observe(ZATeamJoinGroup::kCategory);
  loading_.begin("正在加入");
}

void ZATeamSearchViewController::setSearchState(int state) {
  searchState_ = state;
  if (!teamListTableView_ || state >= 5) return;
  teamListTableView_->setTableHeaderHidden(true);
  if (state == 2) {
    teamListTableView_->refreshFinished();
    loading_.hide(false);
  }
}

void ZATeamSearchViewController::initializeTeamListArray(const char* category) {
  teamListArray_.clear();
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!data) return;
  ZEJson list = data->getZEJsonObjectForID(myUid()).getJsonForKey("data").getJsonForKey("group_list");
  for (std::size_t i = 0; i < list.count(); ++i)
    teamListArray_.push_back(list.getJsonForIndex(static_cast<std::int32_t>(i)));
}

void ZATeamSearchViewController::clearData() {
  if (auto hot = ZATeamHotListData::instance()) hot->clearAllCache();
  if (auto search = ZATeamSearchListData::instance()) search->clearAllCache();
  teamListArray_.clear();
}

void ZATeamSearchViewController::resetFooterViewShouldDeleteKeyword(bool deleted) {
  if (!teamListTableView_) return;
  if (deleted) {
    teamListTableView_->setTableFooterView(nullptr);
    searchBar_->inputTextFiled().becomeFirstResponder();
  } else if (!teamListArray_.empty()) {
    teamListTableView_->setTableFooterView(nullptr);
  } else {
    teamListTableView_->setTableFooterView(searchState_ == 5 ? nullptr : footerView_);
    searchBar_->inputTextFiled().becomeFirstResponder();
  }
  teamListTableView_->reloadData();
}

void ZATeamSearchViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamHotListData::kCategory) {
    setSearchState(5);
    initializeTeamListArray(ZATeamHotListData::kCategory);
    resetFooterViewShouldDeleteKeyword(false);
  } else if (category == ZATeamSearchListData::kCategory) {
    setSearchState(2);
    initializeTeamListArray(ZATeamSearchListData::kCategory);
    resetFooterViewShouldDeleteKeyword(false);
  } else if (category == ZATeamJoinGroup::kCategory) {
    // Every join this screen hears marks both lists; only its own is reported.
    if (task->senders()->contains(this)) loading_.succeeded("加入成功", 1.0);
    for (std::int64_t gid : ZATeamJoinGroup::groupIds(*task)) {
      ZATeamHotListData::onJoinGroup(task, gid, task->dataID());
      ZATeamSearchListData::onJoinGroup(task, gid, task->dataID());
    }
  }
}

void ZATeamSearchViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                      const base::Error& error) {
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamHotListData::kCategory || category == ZATeamSearchListData::kCategory) {
    // A failure looks like an empty answer.
    setSearchState(category == ZATeamHotListData::kCategory ? 5 : 2);
    clearData();
    resetFooterViewShouldDeleteKeyword(false);
  } else if (category == ZATeamJoinGroup::kCategory && task->senders()->contains(this)) {
    bool onTop = context() && context()->currentWidget().get() == this;
    loading_.joinFailed(error, onTop, 1.0);
  }
}

void ZATeamSearchViewController::zaSearchViewInSearchState(ZASearchView&, bool) {
  if (teamListTableView_) teamListTableView_->reloadData();
}

void ZATeamSearchViewController::zaSearchViewFinishInputKeyword(ZASearchView&, const std::string& keyword) {
  setSearchState(1);
  search(keyword);
}

void ZATeamSearchViewController::zaSearchViewShouldDeleteKeyword(ZASearchView&, bool) {
  clearData();
  resetFooterViewShouldDeleteKeyword(true);
}

ui::TableViewCellRef ZATeamSearchViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell =
      std::dynamic_pointer_cast<ZATeamSearchTableViewCell>(table.dequeueReusableCell(kCellIdentifier));
  if (!cell) cell = std::make_shared<ZATeamSearchTableViewCell>(kCellIdentifier);
  auto& add = cell->addButton();
  add.setTag(path.row);
  add.removeTarget(this);
  add.addTarget(this,
                base::weakly(this, [](ZATeamSearchViewController& me,
                                      ui::Control& c) { me.addButtonPressed(c.tag()); }),
                ui::kTouchUpInside);
  if (path.row >= 0 && path.row < static_cast<int>(teamListArray_.size()))
    cell->setData(teamListArray_[path.row]);
  return cell;
}

void ZATeamSearchViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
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
  if (!teamListArray_.empty() && searchBar_) searchBar_->inputTextFiled().resignFirstResponder();
}
