#include "frame/ObjectListModelController.h"

#include <cmath>

#include "core/DictionaryExtending.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ObjectListPaging.h"
#include "frame/ObjectListRegistry.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZELoadingAnimationView.h"
#include "frame/ZENavigationController.h"
#include "layout/Uniview.h"
#include "layout/ZECell.h"
#include "layout/ZEFooterCell.h"
#include "layout/ZEModel2UI.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/StringNumber.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kMoreDataCell = "MoreDataCell";
constexpr const char* kFooterCell = "FooterCell";
constexpr const char* kAdCell = "gdtIdentifier";
constexpr const char* kCellIndexPath = "cell_indexPath";
// Names of the deferred calls, so that bursts collapse into one.
constexpr const char* kReloadHeights = "reloadheights";
constexpr const char* kPicturePass = "picturePass";

// The text without its first and last character (UTF-8).
std::string withoutEnds(const std::string& text) {
  auto isLead = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80; };
  if (text.empty()) return {};
  std::size_t begin = 1;
  while (begin < text.size() && !isLead(begin)) ++begin;
  std::size_t end = text.size() - 1;
  while (end > 0 && !isLead(end)) --end;
  return begin < end ? text.substr(begin, end - begin) : std::string();
}

base::Value indexPathValue(ui::IndexPath p) { return base::Array::make({p.section, p.row}); }

std::optional<ui::IndexPath> indexPathFrom(const base::Value& v) {
  if (!v.isArray() || v.arrayValue()->count() != 2) return std::nullopt;
  return ui::IndexPath{static_cast<int>(v.arrayValue()->at(0).intValue()),
                       static_cast<int>(v.arrayValue()->at(1).intValue())};
}

}  // namespace

ObjectListModelController::ObjectListModelController() {
  getMoreCell_ = std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default, kMoreDataCell);
  getMoreCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  footerCell_ = std::make_shared<ZEFooterCell>(ui::TableViewCellStyle::Default, kFooterCell);
  footerCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  header_ = std::make_shared<ui::PullRefreshHeaderView>(
      gfx::Rect(0, 0, 320, ui::Screen::main().bounds().height() - 20));
  header_->setOpaque(true);
  header_->setDelegate(this);
}

std::shared_ptr<ObjectListModelController> ObjectListModelController::create() {
  return std::make_shared<ObjectListModelController>();
}

ObjectListModelController::~ObjectListModelController() {
  base::RunLoop::current().cancelCalls(this);
  ui::ImageDownloader::shared().cancelForDelegate(this);
  header_->setDelegate(nullptr);
  detachFromTable();
  stopLoadingView();
  takeEmptyViewsOff();
}

std::shared_ptr<ObjectListModelController> ObjectListModelController::self() {
  return std::static_pointer_cast<ObjectListModelController>(shared_from_this());
}

// ---- Binding ----

void ObjectListModelController::setTableView(const std::shared_ptr<ui::TableView>& table,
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

void ObjectListModelController::setInfos(const base::DictionaryRef& entry, const std::string& uuid) {
  const base::Dictionary& e = *entry;
  uuid_ = uuid;
  name_ = cStringForKey(e, "name").value_or("");
  emptyText_ = cStringForKey(e, "empty_data");
  emptyImageName_ = cStringForKey(e, "empty_data_img");
  noLoading_ = boolValueForKey(e, "no_loading");
  loadingCenter_ = ObjectListRegistry::pointForKey(e, "loadingCenter").value_or(gfx::Point{});
  noEmptyView_ = boolValueForKey(e, "no_empty_view");
  emptyCenter_ = ObjectListRegistry::pointForKey(e, "emptyCenter").value_or(gfx::Point{160, 30});
  emptyImgCenter_ = ObjectListRegistry::pointForKey(e, "emptyImgCenter").value_or(emptyCenter_);
  customEmpty_ = cStringForKey(e, "customEmpty");
  model2UI_ = cStringForKey(e, "model2UI").value_or("");
  cellClass_ = cStringForKey(e, "class_cell").value_or("");
  hideRefresh_ = boolValueForKey(e, "hide_refresh_view");
  if (!noLoading_ && !loadingView_)
    loadingView_ = std::make_shared<ZELoadingAnimationView>(gfx::Rect(0, 0, 120, 40));
  if (!noEmptyView_ && !emptyTip_) {
    emptyTip_ = std::make_shared<ui::Label>(gfx::Rect(0, 0, 10, 20));
    emptyTip_->setBackgroundColor(gfx::Color::clear());
    emptyTip_->setTextColor(gfx::Color::rgba(180 / 255.0, 180 / 255.0, 180 / 255.0, 1));
    emptyTip_->setFont(gfx::Font::systemFont(12));
    emptyTip_->setShadowColor(gfx::Color::white());
    emptyTip_->setShadowOffset({0, 1});
  }
  if (!noEmptyView_ && emptyImageName_ && !emptyImage_) emptyImage_ = std::make_shared<ui::ImageView>();
  hideFooter_ = true;
}

void ObjectListModelController::connctUIAndData(const std::shared_ptr<ui::TableView>& table,
                                                const std::string& /*category*/, std::int64_t /*dataId*/) {
  detachFromTable();
  heightKey_ = table ? ZEModel2UI::heightCacheKey(uuid_, static_cast<int>(table->frame().width())) : "";
  table_ = table;
  if (!table) return;
  table->setOpaque(true);
  table->setDataSource(this);
  table->setTableDelegate(this);
  if (!hideRefresh_) {
    auto size = table->bounds().size;
    header_->setFrame({0, -top_ - size.height, size.width, size.height});
    table->addSubview(header_);
  }
  displayViews();
}

void ObjectListModelController::detachFromTable() {
  header_->removeFromSuperview();
  auto table = table_.lock();
  if (!table) return;
  if (table->dataSource() == this) table->setDataSource(nullptr);
  if (table->tableDelegate() == this) table->setTableDelegate(nullptr);
}

void ObjectListModelController::displayViews() {
  if (!hideRefresh_) header_->refreshLastUpdatedDate();
  objectListReloadData();
}

void ObjectListModelController::removeDataObserver() {
  ZEEngine::sharedInstance().removeDataObserver(self());
  auto table = table_.lock();
  detachFromTable();
  if (table) table->reloadData();
  table_.reset();
}

void ObjectListModelController::setTop(int top) {
  top_ = top;
  auto f = header_->frame();
  header_->setFrame({f.x(), -top - f.height(), f.width(), f.height()});
}

// ---- Store ----

int ObjectListModelController::itemCount() const {
  return category_ ? category_->objectListCountForID(dataId_) : 0;
}

bool ObjectListModelController::canGetMore() const {
  return category_ && category_->canGetMoreForID(dataId_);
}

bool ObjectListModelController::adShown() const { return gdtData_.json() && itemCount() > kAdRow; }

int ObjectListModelController::extraRow() const { return itemCount() + (adShown() ? 1 : 0); }

// The ad takes a row of its own, so every item keeps a row.
int ObjectListModelController::itemIndexForRow(int row) const {
  if (row < 0 || row >= extraRow()) return -1;
  if (!adShown() || row < kAdRow) return row;
  return row == kAdRow ? -1 : row - 1;
}

ZEJson ObjectListModelController::itemForRow(int row) const {
  return category_->objectListDataForID(dataId_).getJsonForIndex(itemIndexForRow(row));
}

ui::IndexPath ObjectListModelController::itemIndexPath(int row) const {
  int item = itemIndexForRow(row);
  return {0, item < 0 ? row : item};
}

std::shared_ptr<ZEModel2UI> ObjectListModelController::layout() const {
  return ZEModel2UI::layoutNamed(model2UI_);
}

// ---- Loading ----

void ObjectListModelController::loadData(int requestType) {
  refreshing_ = true;
  if (delegate_) delegate_->setLoadingAnimation(refreshing_);
  auto table = table_.lock();
  if (itemCount() == 0 && loadingView_ && table) {
    bool unset = loadingCenter_ == gfx::Point{};
    loadingView_->setCenter(unset ? table->center() : loadingCenter_);
    loadingView_->startLoading(true);
    table->addSubview(loadingView_);
  }
  auto task = ObjectListPaging::pagingTask(self(), categoryName_, category_.get(), requestType, dataId_);
  if (delegate_) delegate_->willLoadHttpDataWidthTask(task);
  if (ZEEngine::sharedInstance().addTask(task)) {
    getMoreCell_->startLoading(true);
    pending_ = task;
  }
}

void ObjectListModelController::getMoreData() {
  if (canGetMore()) loadData(1);
}

void ObjectListModelController::displayToOffset(std::int64_t offset) {
  refreshing_ = false;
  auto table = table_.lock();
  if (offset == kNeverShown) {
    if (hideRefresh_) {
      loadData(0);
    } else if (table) {
      table->setContentOffset({0, kFirstDisplayPull}, false);
      header_->scrollViewDidEndDragging(*table, 0, {});
    }
    return;
  }
  stopLoadingView();
  takeEmptyViewsOff();
  if (table) table->setContentOffset({0, static_cast<double>(offset)}, false);
}

void ObjectListModelController::justSetOffset(std::int64_t offset) {
  if (auto table = table_.lock()) table->setContentOffset({0, static_cast<double>(offset)}, false);
}

void ObjectListModelController::plomRefreshTableHeaderRestore() {
  auto table = table_.lock();
  if (refreshing_ && !hideRefresh_ && table) header_->scrollViewDataSourceDidFinishedLoading(*table, {}, 0.2);
  refreshing_ = false;
}

void ObjectListModelController::refreshingWithPLOMHeader() {
  if (auto table = table_.lock()) header_->forceRefresh(*table, 0, {});
}

void ObjectListModelController::objectListReloadData() {
  if (auto table = table_.lock()) table->reloadData();
  showImages();
}

void ObjectListModelController::reloadheights() {
  objectListReloadData();
  base::RunLoop::current().cancelCalls(this, kReloadHeights);
}

void ObjectListModelController::scrollToTop() {
  if (auto table = table_.lock()) table->setContentOffset({0, -table->contentInset().top}, true);
}

void ObjectListModelController::scrollToBottom() {
  if (auto table = table_.lock())
    table->setContentOffset({0, table->contentSize().height - table->bounds().height()}, true);
}

void ObjectListModelController::stopLoadingView() {
  if (!loadingView_) return;
  loadingView_->startLoading(false);
  loadingView_->removeFromSuperview();
}

void ObjectListModelController::takeEmptyViewsOff() {
  if (emptyTip_) emptyTip_->removeFromSuperview();
  if (emptyImage_) emptyImage_->removeFromSuperview();
}

void ObjectListModelController::showEmptyViews() {
  auto table = table_.lock();
  if (!table || customEmpty_ || noEmptyView_) return;
  if (emptyText_ && emptyTip_) {
    emptyTip_->setText(*emptyText_);
    emptyTip_->sizeToFit();
    emptyTip_->setCenter(emptyCenter_);
    table->addSubview(emptyTip_);
  }
  if (emptyImageName_ && emptyImage_) {
    auto image = ui::BundleImages::named(*emptyImageName_);
    emptyImage_->setImage(image);
    emptyImage_->setFrame({0, 0, image.size().width, image.size().height});
    emptyImage_->setCenter(emptyImgCenter_);
    table->addSubview(emptyImage_);
  }
}

// ---- Answers ----

void ObjectListModelController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  bool mine = task->senders()->contains(this);
  task->senders()->remove(this);
  if (mine && task->dataCategory().text() == categoryName_) pending_.reset();
  int n = itemCount();
  if (delegate_) delegate_->setLoadingAnimation(refreshing_);
  stopLoadingView();
  if (n > 0) {
    takeEmptyViewsOff();
  } else {
    showEmptyViews();
  }
  objectListReloadData();
  if (task->dataRequestType() == 0 && !hideRefresh_) {
    plomRefreshTableHeaderRestore();
  } else if (task->dataRequestType() == 1) {
    refreshing_ = false;
    getMoreCell_->startLoading(false);
  }
  if (mine && task->dataCategory().text() == kTopicCategory) topicAnswered(task, true);
}

void ObjectListModelController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                     const base::Error&) {
  bool mine = task->senders()->contains(this);
  task->senders()->remove(this);
  if (mine && task->dataCategory().text() == categoryName_) pending_.reset();
  leaveLoad(task);
  if (mine && task->dataCategory().text() == kTopicCategory) topicAnswered(task, false);
}

// What an answer or a failure ends: the loading view, the header or the get-more row.
void ObjectListModelController::leaveLoad(const std::shared_ptr<ZETask>& task) {
  if (delegate_) delegate_->setLoadingAnimation(refreshing_);
  stopLoadingView();
  if (task->dataRequestType() == 0) {
    plomRefreshTableHeaderRestore();
  } else if (task->dataRequestType() == 1) {
    getMoreCell_->startLoading(false);
    refreshing_ = false;
  }
}

void ObjectListModelController::requestDataModifyForTask(const std::shared_ptr<ZETask>& task) {
  if (delegate_) delegate_->requestDataModifyForTask(task);
  takeEmptyViewsOff();
  objectListReloadData();
  if (delegate_) delegate_->dataModify();
}

// A refresh of the category by someone else replaces every request of it still in
// flight, ours among them, without an answer; the list must not wait for one.
void ObjectListModelController::taskAddedToEngine(const std::shared_ptr<ZETask>& task) {
  auto dropped = pending_.lock();
  if (!dropped || !ObjectListPaging::drops(*task, *dropped, this, categoryName_)) return;
  pending_.reset();
  leaveLoad(dropped);
}

// ---- Rows ----

int ObjectListModelController::numberOfRows(ui::TableView&, int) {
  int n = itemCount();
  if (n == 0) return 1;
  return extraRow() + (canGetMore() ? 1 : 0);
}

double ObjectListModelController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  int row = indexPath.row;
  if (row == extraRow()) return kExtraRowHeight;
  if (adShown() && row == kAdRow) return kAdRowHeight;
  ZEJson item = itemForRow(row);
  if (item.haveIntValueForKey(heightKey_)) return item.getIntForKey(heightKey_);
  auto model = layout();
  auto info =
      model ? model->modelListData(category_->objectListDataForID(dataId_).json().arrayValue(), item.json(),
                                   itemIndexPath(row), static_cast<int>(table.frame().width()), true)
            : nullptr;
  int height = static_cast<int>(ZEModel2UI::sizeOf(info).height);
  item.setIntValue(height, heightKey_);
  return height;
}

ui::TableViewCellRef ObjectListModelController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  int row = indexPath.row;
  if (row == extraRow()) {
    // The two closing rows are single cells of this list; take them out of the
    // table's queue before handing them out again.
    bool more = canGetMore();
    table.dequeueReusableCell(more ? kMoreDataCell : kFooterCell);
    if (more) return getMoreCell_;
    return footerCell_;
  }
  if (adShown() && row == kAdRow) return adCell(table);

  Uniview::setContext(ObjectListPaging::univiewContext(modelContext_));
  auto cell = std::dynamic_pointer_cast<ZECell>(table.dequeueReusableCell(uuid_));
  if (!cell) {
    cell = ZECell::cellNamed(cellClass_, uuid_);
    if (!cell) cell = std::make_shared<ZECell>(ui::TableViewCellStyle::Default, uuid_);
    if (supportHighLighted_) cell->setSupportHighLighted(true);
  }
  ZEJson item = itemForRow(row);
  auto model = layout();
  auto info =
      model ? model->modelListData(category_->objectListDataForID(dataId_).json().arrayValue(), item.json(),
                                   itemIndexPath(row), static_cast<int>(table.frame().width()), false)
            : nullptr;
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->uniview().setDelegate(std::static_pointer_cast<UniviewDelegate>(self()));
  cell->setCellInfo(info);
  int height = static_cast<int>(ZEModel2UI::sizeOf(info).height);
  if (item.haveIntValueForKey(heightKey_) && item.getIntForKey(heightKey_) != height) {
    // A stale height: repair it and reload once for the whole burst.
    item.setIntValue(height, heightKey_);
    auto& loop = base::RunLoop::current();
    loop.cancelCalls(this, kReloadHeights);
    std::weak_ptr<ObjectListModelController> weak = self();
    loop.callLater(
        this, 0,
        [weak] {
          if (auto me = weak.lock()) me->reloadheights();
        },
        kReloadHeights);
  }
  return cell;
}

ui::TableViewCellRef ObjectListModelController::adCell(ui::TableView& table) {
  if (auto cell = table.dequeueReusableCell(kAdCell)) return cell;
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kAdCell);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(gfx::Color::clear());
  if (auto view = base::ClassRegistry::createAs<ui::View>("ZEGdtView")) {
    if (auto* ad = dynamic_cast<ZEGdtViewing*>(view.get())) ad->setData(gdtData_);
    cell->contentView().addSubview(view);
  }
  return cell;
}

// ---- Taps ----

void ObjectListModelController::dispatchTap(const base::Value& touch) {
  Model2UICommonAction::handleCommonMessages(touch, context_, currentController_);
}

void ObjectListModelController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  int row = indexPath.row;
  if (row == extraRow() || (adShown() && row == kAdRow)) return;
  auto cell = std::dynamic_pointer_cast<ZECell>(table.cellForRow(indexPath));
  base::Value info = cell ? cell->uniview().univiewInfo() : base::Value();
  if (delegate_) {
    auto go = delegate_->selectRow(info, itemIndexPath(row));
    if (go && !*go) return;
  }
  dispatchTap(info);
}

void ObjectListModelController::touchUpUniview(Uniview& view, const base::Value& elementInfo,
                                               const base::Value& subGroupId) {
  base::Value info = elementInfo;
  if ((info.isAbsent() || info.isNull()) && view.supportLongPressed()) info = view.univiewInfo();
  if (delegate_ && !delegate_->touchUpUniview(view, info, subGroupId)) return;
  if (info.isDictionary() && intValueForKey(*info.dictionaryValue(), "touch_type") == 4) {
    topicTapped(info);
    return;
  }
  dispatchTap(info);
}

void ObjectListModelController::doubleTapUniview(Uniview& view, const base::Value& elementInfo,
                                                 const base::Value& subGroupId) {
  if (delegate_) delegate_->doubleTapUniview(view, elementInfo, subGroupId);
}

void ObjectListModelController::longPressedUniview(Uniview& view, const base::Value& elementInfo,
                                                   const base::Value& subGroupId) {
  if (delegate_) delegate_->longPressedUniview(view, elementInfo, subGroupId);
}

void ObjectListModelController::topicTapped(const base::Value& touch) {
  auto current = context_ ? context_->currentWidget() : nullptr;
  if (current && current->className() == "ZATopicFinalViewController") return;
  const base::Value& touchInfo = touch.dictionaryValue()->get("touch_info");
  std::string title = touchInfo.isDictionary()
                          ? cStringForKey(*touchInfo.dictionaryValue(), "UINVIEW_TOPIC_TITLE").value_or("")
                          : "";
  std::string name = withoutEnds(title);
  if (name.empty()) return;
  auto uid = ZAConfigs::sharedInstance().uid();
  std::int64_t userId = uid ? base::toInt64(*uid) : 0;
  ZEEngine::sharedInstance().addDataObserver(self(), kTopicCategory);
  auto task = ZETask::createWithSender(self(), kTopicCategory, 0, userId);
  task->argDict()->set("topic", name);
  task->argDict()->set("topicinfo", touchInfo);
  ZEEngine::sharedInstance().addTask(task);
}

void ObjectListModelController::topicAnswered(const std::shared_ptr<ZETask>& task, bool succeeded) {
  if (!context_) return;
  const base::Value& topicInfo = task->argDict()->get("topicinfo");
  if (succeeded) {
    auto topics = ZEDataManager::sharedInstance().getZEDataForCategory(kTopicCategory);
    ZEJson data = topics ? topics->getZEJsonObjectForID(task->dataID()).getJsonForKey("data") : ZEJson();
    std::string id = data.getStringForKey("id");
    if (!id.empty() && data.getStringForKey("type") == "3") {
      context_->pushWidget(
          currentController_, "ZAPKActivityController",
          base::Dictionary::make({{"topicid", id}, {"topic", task->argDict()->get("topic")}}));
      return;
    }
  }
  context_->pushWidget(currentController_, "ZATopicFinalViewController", topicInfo);
}

// ---- Scrolling ----

void ObjectListModelController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!hideRefresh_) header_->scrollViewDidScroll(scrollView, top_, insert_);
  if (delegate_) delegate_->scrollViewDidScroll(scrollView);
}

void ObjectListModelController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  dragStartY_ = scrollView.contentOffset().y;
}

void ObjectListModelController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) {
  if (!hideRefresh_) header_->scrollViewDidEndDragging(scrollView, top_, insert_);
  auto table = table_.lock();
  if (table && table->numberOfRows(0) > 0) doubleFlickCheck(scrollView);
  if (delegate_) delegate_->scrollViewDidEndDragging(scrollView, decelerate);
  if (!decelerate) showImages();
}

void ObjectListModelController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  showImages();
  getMoreTest(true);
  if (delegate_) delegate_->scrollViewDidEndDecelerating(scrollView);
}

void ObjectListModelController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
  std::weak_ptr<ObjectListModelController> weak = self();
  base::RunLoop::current().callLater(this, 0, [weak] {
    auto me = weak.lock();
    if (!me) return;
    me->getMoreTest(false);
    auto table = me->table_.lock();
    if (me->delegate_ && table) me->delegate_->scrollViewDidEndDecelerating(*table);
  });
}

// More than 80 % of the get-more row in view fetches the next page.
void ObjectListModelController::getMoreTest(bool onlyWhenShown) {
  auto table = table_.lock();
  if (!table) return;
  if (onlyWhenShown && getMoreCell_->superview() != table.get()) return;
  if (!ObjectListPaging::getMoreRowShows(*table, *getMoreCell_)) return;
  std::weak_ptr<ObjectListModelController> weak = self();
  base::RunLoop::current().callLater(this, 0, [weak] {
    if (auto me = weak.lock()) me->getMoreData();
  });
}

// Two flicks the same way within 300 ms jump to that end of the list.
void ObjectListModelController::doubleFlickCheck(ui::ScrollView& scrollView) {
  std::int64_t now = ObjectListPaging::monotonicMs();
  int direction = scrollView.contentOffset().y > dragStartY_ ? 1 : 0;
  if (lastDragEndMs_ && now - *lastDragEndMs_ < kDoubleFlickMs && direction == lastDirection_) {
    std::weak_ptr<ObjectListModelController> weak = self();
    base::RunLoop::current().callLater(
        this, 0,
        [weak, direction] {
          auto me = weak.lock();
          if (!me) return;
          if (direction == 1) {
            me->scrollToBottom();
          } else {
            me->scrollToTop();
          }
        },
        {}, base::RunLoop::CallModes::Common);
  }
  lastDragEndMs_ = now;
  lastDirection_ = direction;
}

// ---- Header ----

void ObjectListModelController::pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeaderView&) {
  if (refreshing_) return;
  refreshing_ = true;
  loadData(0);
}

bool ObjectListModelController::pullRefreshHeaderIsLoading(ui::PullRefreshHeaderView&) { return refreshing_; }

std::optional<double> ObjectListModelController::pullRefreshHeaderLastUpdated(ui::PullRefreshHeaderView&) {
  return base::Clock::wallSeconds();
}

// ---- Pictures ----

void ObjectListModelController::showImages() {
  ui::ImageDownloader::shared().cancelForDelegate(this);
  auto& loop = base::RunLoop::current();
  loop.cancelCalls(this, kPicturePass);
  std::weak_ptr<ObjectListModelController> weak = self();
  loop.callLater(
      this, 0,
      [weak] {
        if (auto me = weak.lock()) me->picturePass();
      },
      kPicturePass);
}

void ObjectListModelController::picturePass() {
  ui::ImageDownloader::shared().cancelForDelegate(this);
  auto table = table_.lock();
  if (!table) return;
  auto& cache = ui::ImageCache::shared();
  std::vector<ui::IndexPath> cached;
  auto delegate = std::static_pointer_cast<ui::ImageDownloaderDelegate>(self());
  for (const auto& path : table->indexPathsForVisibleRows()) {
    auto cell = std::dynamic_pointer_cast<ZECell>(table->cellForRow(path));
    if (!cell || !cell->downloadUrls().isDictionary()) continue;
    const base::Value& urls = cell->downloadUrls().dictionaryValue()->get("i");
    if (!urls.isArray()) continue;
    bool marked = false;
    for (const base::Value& url : *urls.arrayValue()) {
      if (!url.isString()) continue;
      const std::string& u = url.stringValue();
      if (cache.imageFromMemory(u) || cache.diskHasKey(u)) {
        if (!marked) cached.push_back(path);
        marked = true;
        continue;
      }
      ui::ImageDownloader::shared().download(
          u, delegate, ui::kImageDownloadRetryFailed, ui::ImageDownloadKind::Image,
          base::Dictionary::make({{kCellIndexPath, indexPathValue(path)}}));
    }
  }
  if (!cached.empty()) table->reloadRows(cached, ui::TableViewRowAnimation::None);
}

void ObjectListModelController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                         const ui::ImageDownloadResult& result) {
  auto table = table_.lock();
  if (!table || !result.userInfo) return;
  auto path = indexPathFrom(result.userInfo->get(kCellIndexPath));
  if (!path || path->section >= table->numberOfSections() || path->row >= table->numberOfRows(path->section))
    return;
  table->reloadRows({*path}, ui::TableViewRowAnimation::None);
}
