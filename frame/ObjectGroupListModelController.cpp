#include "frame/ObjectGroupListModelController.h"

#include "core/DictionaryExtending.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ObjectListPaging.h"
#include "frame/ObjectListRegistry.h"
#include "frame/ZEGetMoreCell.h"
#include "layout/Uniview.h"
#include "layout/ZECell.h"
#include "layout/ZEFooterCell.h"
#include "layout/ZEModel2UI.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"

namespace {
constexpr const char* kMoreDataCell = "MoreDataCell";
constexpr const char* kFooterCell = "FooterCell";
constexpr const char* kReloadHeights = "reloadheights";
}  // namespace

ObjectGroupListModelController::ObjectGroupListModelController() {
  getMoreCell_ = std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default, kMoreDataCell);
  getMoreCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  footerCell_ = std::make_shared<ZEFooterCell>(ui::TableViewCellStyle::Default, kFooterCell);
  footerCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

std::shared_ptr<ObjectGroupListModelController> ObjectGroupListModelController::create() {
  return std::make_shared<ObjectGroupListModelController>();
}

ObjectGroupListModelController::~ObjectGroupListModelController() {
  base::RunLoop::current().cancelCalls(this);
  if (header_) {
    header_->setDelegate(nullptr);
    header_->removeFromSuperview();
  }
  if (auto table = table_.lock()) {
    if (table->dataSource() == this) table->setDataSource(nullptr);
    if (table->tableDelegate() == this) table->setTableDelegate(nullptr);
  }
}

std::shared_ptr<ObjectGroupListModelController> ObjectGroupListModelController::self() {
  return std::static_pointer_cast<ObjectGroupListModelController>(shared_from_this());
}

// ---- Binding ----

void ObjectGroupListModelController::setTableView(const std::shared_ptr<ui::TableView>& table,
                                                  const std::string& category, std::int64_t dataId,
                                                  const std::string& uuid) {
  setInfos(ObjectListRegistry::entry(ObjectListRegistry::shared(), uuid), uuid);
  dataId_ = dataId;
  categoryName_ = category;
  category_ = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  auto& engine = ZEEngine::sharedInstance();
  engine.removeDataObserver(self());
  engine.addDataObserver(self(), category);
  connctUIAndData(table, category, dataId);
}

void ObjectGroupListModelController::setInfos(const base::DictionaryRef& entry, const std::string& uuid) {
  const base::Dictionary& e = *entry;
  uuid_ = uuid;
  name_ = cStringForKey(e, "name").value_or("");
  noPermission_ = cStringForKey(e, "no_permission");
  dataDeleted_ = cStringForKey(e, "data_deleted");
  emptyText_ = cStringForKey(e, "empty_data");
  emptyImageName_ = cStringForKey(e, "empty_data_img");
  centerX_ =
      hasValueForKey(e, "center_x") ? intValueForKey(e, "center_x") : ObjectListModelController::kNeverShown;
  hintColor_ = hasValueForKey(e, "hint_color")
                   ? static_cast<std::uint32_t>(longLongValueForKey(e, "hint_color"))
                   : 0xFF999999u;
  model2UI_ = cStringForKey(e, "model2UI").value_or("");
  cellClass_ = cStringForKey(e, "class_cell").value_or("");
  hideRefresh_ = boolValueForKey(e, "hide_refresh_view");
}

void ObjectGroupListModelController::connctUIAndData(const std::shared_ptr<ui::TableView>& table,
                                                     const std::string&, std::int64_t) {
  if (header_) header_->removeFromSuperview();
  if (auto old = table_.lock()) {
    if (old->dataSource() == this) old->setDataSource(nullptr);
    if (old->tableDelegate() == this) old->setTableDelegate(nullptr);
    old->reloadData();
  }
  heightKey_ = table ? ZEModel2UI::heightCacheKey(uuid_, static_cast<int>(table->frame().width())) : "";
  table_ = table;
  if (!table) return;
  table->setDataSource(this);
  table->setTableDelegate(this);
  if (!header_ && !hideRefresh_) {
    auto size = table->bounds().size;
    header_ =
        std::make_shared<ui::PullRefreshHeaderView>(gfx::Rect(0, -size.height, size.width, size.height));
    header_->setDelegate(this);
  }
  if (header_ && !hideRefresh_) table->addSubview(header_);
  displayViews();
}

void ObjectGroupListModelController::displayViews() {
  if (header_ && !hideRefresh_) header_->refreshLastUpdatedDate();
  rebuildGroups();
  if (auto table = table_.lock()) table->reloadData();
}

void ObjectGroupListModelController::removeDataObserver() {
  ZEEngine::sharedInstance().removeDataObserver(self());
  if (header_) header_->removeFromSuperview();
  if (auto table = table_.lock()) {
    if (table->dataSource() == this) table->setDataSource(nullptr);
    if (table->tableDelegate() == this) table->setTableDelegate(nullptr);
    table->reloadData();
  }
  table_.reset();
}

void ObjectGroupListModelController::rebuildGroups() {
  auto layout = ZEModel2UI::layoutNamed(model2UI_);
  ZEJson list = category_ ? category_->objectListDataForID(dataId_) : ZEJson();
  groupData_ =
      layout && list.json().isArray() ? layout->groupedDataOfListData(list.json().arrayValue()) : nullptr;
}

int ObjectGroupListModelController::groupCount() const {
  return groupData_ ? static_cast<int>(groupData_->count()) : 0;
}

bool ObjectGroupListModelController::canGetMore() const {
  return category_ && category_->canGetMoreForID(dataId_);
}

// ---- Loading ----

void ObjectGroupListModelController::loadData(int requestType) {
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  if (delegate_) delegate_->setLoadingAnimation(refreshing_);
  auto task = ObjectListPaging::pagingTask(self(), categoryName_, category_.get(), requestType, dataId_);
  if (delegate_) delegate_->willLoadHttpDataWidthTask(task);
  if (ZEEngine::sharedInstance().addTask(task)) {
    getMoreCell_->startLoading(true);
    pending_ = task;
  }
}

void ObjectGroupListModelController::getMoreData() {
  if (canGetMore()) loadData(1);
}

void ObjectGroupListModelController::displayToOffset(std::int64_t offset) {
  auto table = table_.lock();
  if (offset == kNeverShown) {
    if (hideRefresh_ || !header_) {
      loadData(0);
    } else if (table) {
      table->setContentOffset({0, -ui::PullRefreshHeaderView::kThreshold}, false);
      header_->scrollViewDidEndDragging(*table, 0, {});
    }
    return;
  }
  if (table) table->setContentOffset({0, static_cast<double>(offset)}, false);
}

void ObjectGroupListModelController::plomRefreshTableHeaderRestore() {
  if (!refreshing_ || !header_) return;
  refreshing_ = false;
  if (auto table = table_.lock()) header_->scrollViewDataSourceDidFinishedLoading(*table, {}, 0.2);
}

void ObjectGroupListModelController::refreshingWithPLOMHeader() {
  auto table = table_.lock();
  if (header_ && table) header_->forceRefresh(*table, 0, {});
}

void ObjectGroupListModelController::reloadheights() {
  base::RunLoop::current().cancelCalls(this, kReloadHeights);
  auto table = table_.lock();
  if (table && table->numberOfSections() > 0) {
    std::vector<ui::IndexPath> rows;
    for (const auto& p : heightChanged_)
      if (p.section == 0 && p.row < table->numberOfRows(0)) rows.push_back(p);
    if (!rows.empty()) table->reloadRows(rows, ui::TableViewRowAnimation::None);
  }
  heightChanged_.clear();
}

// ---- Answers ----

void ObjectGroupListModelController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (task->senders()->contains(this) && task->dataCategory().text() == categoryName_) pending_.reset();
  task->senders()->remove(this);
  rebuildGroups();
  if (auto table = table_.lock()) table->reloadData();
  leaveLoad();
}

void ObjectGroupListModelController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                          const base::Error&) {
  if (task->senders()->contains(this) && task->dataCategory().text() == categoryName_) pending_.reset();
  task->senders()->remove(this);
  leaveLoad();
}

// An answer ends the header's loading and the get-more row's spinner.
void ObjectGroupListModelController::leaveLoad() {
  plomRefreshTableHeaderRestore();
  getMoreCell_->startLoading(false);
}

void ObjectGroupListModelController::requestDataModifyForTask(const std::shared_ptr<ZETask>& task) {
  if (delegate_) delegate_->requestDataModifyForTask(task);
}

void ObjectGroupListModelController::taskAddedToEngine(const std::shared_ptr<ZETask>& task) {
  auto pending = pending_.lock();
  if (!pending || !ObjectListPaging::drops(*task, *pending, this, categoryName_)) return;
  pending_.reset();
  leaveLoad();
}

// ---- Rows ----

int ObjectGroupListModelController::numberOfRows(ui::TableView&, int) {
  return groupCount() + (canGetMore() ? 1 : 0);
}

ZEJson ObjectGroupListModelController::heightHolder(int row) const {
  ZEJson item = category_ ? category_->objectListDataForID(dataId_).getJsonForIndex(row) : ZEJson();
  return item.json().isDictionary() && item.json().dictionaryValue()->isMutable() ? item : ZEJson();
}

base::DictionaryRef ObjectGroupListModelController::rowInfo(ui::TableView& table, int row,
                                                            bool onlyHeight) const {
  auto layout = ZEModel2UI::layoutNamed(model2UI_);
  if (!layout || !groupData_) return nullptr;
  return layout->modelListData(groupData_, groupData_->at(static_cast<std::size_t>(row)), {0, row},
                               static_cast<int>(table.frame().width()), onlyHeight);
}

double ObjectGroupListModelController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  int row = indexPath.row;
  if (row == groupCount()) return kExtraRowHeight;
  ZEJson holder = heightHolder(row);
  if (holder.haveIntValueForKey(heightKey_)) return holder.getIntForKey(heightKey_);
  int height = static_cast<int>(ZEModel2UI::sizeOf(rowInfo(table, row, true)).height);
  holder.setIntValue(height, heightKey_);
  return height;
}

ui::TableViewCellRef ObjectGroupListModelController::cellForRow(ui::TableView& table,
                                                                ui::IndexPath indexPath) {
  int row = indexPath.row;
  if (row == groupCount()) {
    bool more = canGetMore();
    table.dequeueReusableCell(more ? kMoreDataCell : kFooterCell);
    if (more) return getMoreCell_;
    return footerCell_;
  }
  auto cell = std::dynamic_pointer_cast<ZECell>(table.dequeueReusableCell(uuid_));
  if (!cell) cell = ZECell::cellNamed(cellClass_, uuid_);
  if (!cell) cell = std::make_shared<ZECell>(ui::TableViewCellStyle::Default, uuid_);
  auto info = rowInfo(table, row, false);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->uniview().setDelegate(std::static_pointer_cast<UniviewDelegate>(self()));
  cell->setCellInfo(info);
  int height = static_cast<int>(ZEModel2UI::sizeOf(info).height);
  ZEJson holder = heightHolder(row);
  if (holder.haveIntValueForKey(heightKey_) && holder.getIntForKey(heightKey_) != height) {
    holder.setIntValue(height, heightKey_);
    heightChanged_.push_back(indexPath);
    auto& loop = base::RunLoop::current();
    loop.cancelCalls(this, kReloadHeights);
    std::weak_ptr<ObjectGroupListModelController> weak = self();
    loop.callLater(
        this, 0,
        [weak] {
          if (auto me = weak.lock()) me->reloadheights();
        },
        kReloadHeights);
  }
  return cell;
}

// ---- Taps ----

void ObjectGroupListModelController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row == groupCount() || !delegate_) return;
  auto cell = std::dynamic_pointer_cast<ZECell>(table.cellForRow(indexPath));
  base::Value info = cell ? cell->uniview().univiewInfo() : base::Value();
  // Only a host that takes row taps and lets them through sends them on.
  if (delegate_->selectRow(info, indexPath).value_or(false))
    Model2UICommonAction::handleCommonMessages(info, context_, currentController_);
}

void ObjectGroupListModelController::touchUpUniview(Uniview& view, const base::Value& elementInfo,
                                                    const base::Value& subGroupId) {
  if (delegate_ && !delegate_->touchUpUniview(view, elementInfo, subGroupId)) return;
  Model2UICommonAction::handleCommonMessages(elementInfo, context_, currentController_);
}

void ObjectGroupListModelController::doubleTapUniview(Uniview& view, const base::Value& elementInfo,
                                                      const base::Value& subGroupId) {
  if (delegate_) delegate_->doubleTapUniview(view, elementInfo, subGroupId);
}

// ---- Scrolling ----

void ObjectGroupListModelController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (header_ && !hideRefresh_) header_->scrollViewDidScroll(scrollView, 0, {});
  if (delegate_) delegate_->scrollViewDidScroll(scrollView);
}

void ObjectGroupListModelController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  if (header_ && !hideRefresh_) header_->scrollViewDidEndDragging(scrollView, 0, {});
}

void ObjectGroupListModelController::scrollViewDidEndDecelerating(ui::ScrollView&) { getMoreTest(true); }

void ObjectGroupListModelController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
  std::weak_ptr<ObjectGroupListModelController> weak = self();
  base::RunLoop::current().callLater(this, 0, [weak] {
    auto me = weak.lock();
    if (!me) return;
    me->getMoreTest(false);
    auto table = me->table_.lock();
    if (me->delegate_ && table) me->delegate_->scrollViewDidEndDecelerating(*table);
  });
}

void ObjectGroupListModelController::getMoreTest(bool onlyWhenShown) {
  auto table = table_.lock();
  if (!table) return;
  if (onlyWhenShown && getMoreCell_->superview() != table.get()) return;
  if (!ObjectListPaging::getMoreRowShows(*table, *getMoreCell_)) return;
  std::weak_ptr<ObjectGroupListModelController> weak = self();
  base::RunLoop::current().callLater(this, 0, [weak] {
    if (auto me = weak.lock()) me->getMoreData();
  });
}

// ---- Header ----

void ObjectGroupListModelController::pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeaderView&) {
  if (refreshing_) return;
  refreshing_ = true;
  loadData(0);
}

bool ObjectGroupListModelController::pullRefreshHeaderIsLoading(ui::PullRefreshHeaderView&) {
  return refreshing_;
}

std::optional<double> ObjectGroupListModelController::pullRefreshHeaderLastUpdated(
    ui::PullRefreshHeaderView&) {
  return base::Clock::wallSeconds();
}
