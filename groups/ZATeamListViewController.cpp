#include "groups/ZATeamListViewController.h"

#include "core/ZALogService.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZEDashboardViewController.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZENavigationController.h"
#include "groups/GroupViews.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamJoinFeedback.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZATeamListViewController);

ZATeamListViewController::ZATeamListViewController() : ZEListScreen({.withdrawOnPop = true}) {}

// Every list type's answers: any of them stops the get-more row.
std::vector<std::string> ZATeamListViewController::listCategories() const {
  return {ZATeamGetMyJoinGroup::kCategory, ZATeamGetCategoryGroup::kCategory,
          ZATeamGetHistoryGroup::kCategory, ZATeamHotListData::kCategory, ZATeamFavoriteData::kCategory};
}

int ZATeamListViewController::type() const { return ZEJson::jsonWithObject(data()).getIntForKey("type"); }

std::int64_t ZATeamListViewController::listUid() const {
  return base::Id::of(ZEJson::jsonWithObject(data()).getObjectForKey("uid")).value();
}

const char* ZATeamListViewController::categoryOfType(int type) {
  switch (type) {
    case 0:
      return ZATeamGetMyJoinGroup::kCategory;
    case 1:
      return ZATeamGetHistoryGroup::kCategory;
    case 2:
      return ZATeamGetCategoryGroup::kCategory;
    case 3:
      return ZATeamHotListData::kCategory;
    case 4:
      return ZATeamFavoriteData::kCategory;
    default:
      return nullptr;
  }
}

std::string ZATeamListViewController::emptyText() const {
  switch (type()) {
    case 0:
      return listUid() == ZEBaseData::signedInUid() ? "你还没有加入任何小组，快去加入吧。"
                                                    : "TA还没有加入任何小组。";
    case 1:
      return "你还没有浏览过任何小组哦。";
    default:
      return "这里还没有小组。";
  }
}

bool ZATeamListViewController::bottomButtonShown() const {
  return ZEJson::jsonWithObject(data()).getObjectForKey("profile") && listUid() == ZEBaseData::signedInUid();
}

ui::ViewRef ZATeamListViewController::loadView() {
  auto root = ZEListScreen::loadView();
  emptyCell_ = group_views::plainCell("TeamListEmptyCell");
  emptyLabel_ = group_views::label(emptyCell_->contentView(), {20, 120, 280, 40}, 15, 0x999999);
  emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
  emptyLabel_->setNumberOfLines(2);
  bottomView_ = std::make_shared<ui::View>(gfx::Rect(0, 180, 320, 80));
  bottomView_->setHidden(true);
  button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(60, (80 - 49) / 2.0 + 9, 200, 49));
  button_->setTitle("去小组看看");
  for (unsigned state : {ui::kStateNormal, ui::kStateHighlighted}) {
    button_->setTitleColor(gfx::Color::white(), state);
    button_->setTitleShadowColor(gfx::Color::hex(0x444444), state);
  }
  button_->setBackgroundImage(screen_images::stretchable("select_friend_btn_top@2x.png", 24, 0));
  button_->setBackgroundImage(screen_images::stretchable("select_friend_btn_top_pressed@2x.png", 24, 0),
                              ui::kStateHighlighted);
  button_->addTarget(
      this, base::weakly(this, [](ZATeamListViewController& me, ui::Control&) { me.addTeamClick(); }),
      ui::kTouchUpInside);
  bottomView_->addSubview(button_);
  emptyCell_->contentView().addSubview(bottomView_);
  return root;
}

void ZATeamListViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  navigationItem()->setTitle(std::string(ZEJson::jsonWithObject(data()).getStringForKey("title")));
  makeGetMoreRow("TeamListTableViewGetMoreCell");
  screen_images::tileBackground(*view());
  setPictureLoader(TablePictureLoader::create(
      listTable(), base::weakly(this, [](ZATeamListViewController& me, ui::IndexPath row) {
        if (!me.array_ || row.row >= static_cast<int>(me.array_->count())) return std::vector<std::string>{};
        std::string url = ZATeamListViewCell::logoUrl(ZEJson::jsonWithObject(me.array_->at(row.row)));
        return std::vector<std::string>{ZAUtils_URL::imageUrlWithSize(url, "s160x160").value_or(url)};
      })));
  refresh();
}

void ZATeamListViewController::viewDidUnload() {
  emptyCell_.reset();
  join_.hide(false);
  array_.reset();
  ZEListScreen::viewDidUnload();
}

void ZATeamListViewController::widgetDidPush(bool animated) {
  ZEBaseViewController::widgetDidPush(animated);
  observeLists();
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZATeamJoinGroup::kCategory);
}

void ZATeamListViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  join_.hide(false);
}

void ZATeamListViewController::refresh() {
  ZEJson entry = ZEJson::jsonWithObject(data());
  const char* category = categoryOfType(type());
  if (!entry.getObjectForKey("uid") || !listTable()) return;
  listTable()->startRefresh(true);
  if (!category) return;
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(category), 0, listUid());
  auto args = task->argDict();
  if (type() <= 2) args->set("uid", entry.getObjectForKey("uid"));
  if (type() == 2) {
    args->set("cateid", entry.getObjectForKey("cateid"));
    args->set("start", "0");
    args->set("num", std::to_string(kPageSize));
  }
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamListViewController::getMore(std::size_t) {
  ZEJson entry = ZEJson::jsonWithObject(data());
  auto task = ZETask::createWithSender(shared_from_this(),
                                       std::string_view(ZATeamGetCategoryGroup::kCategory), 1, listUid());
  task->setArgDict(base::Dictionary::make({{"uid", entry.getObjectForKey("uid")},
                                           {"cateid", entry.getObjectForKey("cateid")},
                                           {"start", static_cast<long long>(array_ ? array_->count() : 0)},
                                           {"num", std::to_string(kPageSize)}}));
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamListViewController::addTeamClicked(ZATeamListViewCell& cell) {
  ZALogService::sharedInstance().addLog(135, std::string("join"));
  if (!array_ || cell.tag() < 0 || cell.tag() >= static_cast<int>(array_->count())) return;
  join_.begin("正在加入");
  ZEJson item = ZEJson::jsonWithObject(array_->at(cell.tag()));
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamJoinGroup::kCategory), 0,
                                       ZEBaseData::signedInUid());
  task->argDict()->set(ZATeamJoinGroup::kGroupIds, item.getObjectForKey("gid"));
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamListViewController::addTeamClick() {
  ZEFrameShell::shared().showLeftNaviationController();
  base::RunLoop::main().callLater(this, 0.3, base::weakly(this, [](ZATeamListViewController&) {
                                    // The shell empties the main stack before it pushes.
                                    auto& shell = ZEFrameShell::shared();
                                    shell.pushMainWidget("ZATeamHomePageViewController", base::Value());
                                    shell.setMenuItemSelected(3, 0);
                                  }));
}

void ZATeamListViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamJoinGroup::kCategory) {
    // Every join marks the lists; only this screen's own is reported here.
    if (task->senders()->contains(this)) join_.succeeded("加入成功", 2.0);
    for (std::int64_t gid : ZATeamJoinGroup::groupIds(*task)) {
      ZATeamGetMyJoinGroup::onJoinGroup(task, gid, task->dataID());
      ZATeamGetHistoryGroup::onJoinGroup(task, gid, task->dataID());
      ZATeamGetCategoryGroup::onJoinGroup(task, gid, task->dataID());
      ZATeamHotListData::onJoinGroup(task, gid, task->dataID());
      ZATeamFavoriteData::onJoinGroup(task, gid, task->dataID());
    }
    return;
  }
  ZEListScreen::requestSuccessForTask(task);
}

void ZATeamListViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                    const base::Error& error) {
  if (task->dataCategory().text() != ZATeamJoinGroup::kCategory)
    return ZEListScreen::requestFailedForTask(task, error);
  TAVELO_CHECK_MAIN_THREAD();
  if (!task->senders()->contains(this)) return;
  bool onTop = context() && context()->currentWidget().get() == this;
  join_.joinFailed(error, onTop);
}

void ZATeamListViewController::listAnswered(std::size_t, const std::shared_ptr<ZETask>& task) {
  if (const auto& row = getMoreRow()) row->startLoading(false);
  const char* mine = categoryOfType(type());
  if (!mine || task->dataCategory().text() != mine || task->dataID() != listUid()) return;
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(mine);
  ZEJson list = data->getZEJsonObjectForID(listUid()).getJsonForKey("data").getJsonForKey("group_list");
  array_ = list.json().arrayValue();
  tableView().reloadData();
  ZATeamJoinFeedback::closeRefresh(tableView());
  if (pictureLoader()) pictureLoader()->loadVisibleRows();
}

int ZATeamListViewController::numberOfRows(ui::TableView&, int) {
  if (_isEmpty()) return 1;
  return static_cast<int>(array_->count()) + (paged() ? 1 : 0);
}

double ZATeamListViewController::heightForRow(ui::TableView& table, ui::IndexPath) {
  if (_isEmpty()) {
    bottomView_->setHidden(true);
    return table.bounds().height();
  }
  return ZATeamListViewCell::rowHeight();
}

ui::TableViewCellRef ZATeamListViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  if (_isEmpty()) {
    emptyLabel_->setText(emptyText());
    emptyCell_->setFrame({0, 0, 320, table.bounds().height()});
    bottomView_->setHidden(!bottomButtonShown());
    return emptyCell_;
  }
  if (path.row >= static_cast<int>(array_->count())) return closingRow();
  auto cell = reusableCell<ZATeamListViewCell>(table, "TeamListTableViewCell");
  if (!cell) cell = std::make_shared<ZATeamListViewCell>("TeamListTableViewCell");
  cell->setDelegate(this);
  cell->setTag(path.row);
  cell->setData(ZEJson::jsonWithObject(array_->at(path.row)));
  if (pictureLoader()) pictureLoader()->rowMade();
  return cell;
}

void ZATeamListViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (_isEmpty() || path.row < 0 || path.row >= static_cast<int>(array_->count()) || !context()) return;
  static const char* const kLogs[] = {nullptr, "oftenclick", nullptr, "hotclick", "guessclick"};
  int t = type();
  if (t >= 0 && t <= 4 && kLogs[t]) ZALogService::sharedInstance().recordOtherGroup(std::string(kLogs[t]));
  const auto& item = array_->at(path.row).dictionaryValue();
  if (item && item->isMutable()) item->set("unread_news", 0);
  table.reloadRows({path});
  ZEJson group = ZEJson::jsonWithObject(array_->at(path.row));
  context()->pushWidget(this, "ZATeamDetailViewController",
                        base::Value(base::Dictionary::make({{"gid", group.getObjectForKey("gid")},
                                                            {"title", group.getObjectForKey("name")}})),
                        true);
}
