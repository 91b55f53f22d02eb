#include "frame/ObjectCustomListModelController.h"

#include <map>

#include "core/DictionaryExtending.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ObjectListPaging.h"
#include "frame/ObjectListRegistry.h"
#include "frame/ZELoadingAnimationView.h"
#include "layout/Uniview.h"
#include "layout/ZEModel2UI.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kMoreDataCell = "MoreDataCell";
constexpr const char* kFooterCell = "FooterCell";
constexpr const char* kCellIndexPath = "cell_indexPath";
constexpr const char* kReloadHeights = "reloadheights";
constexpr const char* kPicturePass = "picturePass";
constexpr const char* kPicturesLater = "picturesLater";

std::map<std::string, ObjectCustomListModelController::CustomEmptyBuilder>& customEmptyBuilders() {
  static base::Singleton<std::map<std::string, ObjectCustomListModelController::CustomEmptyBuilder>> builders;
  return *builders;
}

base::Value indexPathValue(ui::IndexPath p) { return base::Array::make({p.section, p.row}); }

}  // namespace

const base::DictionaryRef& ObjectCustomListModelController::registry() {
  static base::Singleton<base::DictionaryRef> registry(
      [] { return new base::DictionaryRef(ObjectListRegistry::load()); });
  return *registry;
}

void ObjectCustomListModelController::registerCustomEmpty(const std::string& name,
                                                          CustomEmptyBuilder builder) {
  customEmptyBuilders()[name] = std::move(builder);
}

ObjectCustomListModelController::ObjectCustomListModelController() {
  getMoreCell_ = std::make_shared<ZECustomGetMoreCell>(kMoreDataCell);
  footerCell_ = std::make_shared<ZECustomFooterCell>(kFooterCell);
}

std::shared_ptr<ObjectCustomListModelController> ObjectCustomListModelController::create() {
  return std::make_shared<ObjectCustomListModelController>();
}

ObjectCustomListModelController::~ObjectCustomListModelController() {
  base::RunLoop::current().cancelCalls(this);
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (header_) header_->setDelegate(nullptr);
  detachFromTable();
  stopLoadingView();
  takeEmptyViewsOff();
}

std::shared_ptr<ObjectCustomListModelController> ObjectCustomListModelController::self() {
  return std::static_pointer_cast<ObjectCustomListModelController>(shared_from_this());
}

// ---- Binding ----

void ObjectCustomListModelController::setTableView(const std::shared_ptr<ZECustomTableView>& table,
                                                   const std::string& category, std::int64_t dataId,
                                                   const std::string& uuid) {
  setInfos(ObjectListRegistry::entry(registry(), uuid), uuid);
  dataId_ = dataId;
  categoryName_ = category;
  category_ = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  auto& engine = ZEEngine::sharedInstance();
  engine.removeDataObserver(self());
  engine.addDataObserver(self(), category);
  connctUIAndData(table, category, dataId);
}

void ObjectCustomListModelController::setInfos(const base::DictionaryRef& entry, const std::string& uuid) {
  const base::Dictionary& e = *entry;
  uuid_ = uuid;
  name_ = cStringForKey(e, "name").value_or("");
  emptyText_ = cStringForKey(e, "empty_data");
  noLoading_ = boolValueForKey(e, "no_loading");
  loadingCenter_ = ObjectListRegistry::pointForKey(e, "loadingCenter").value_or(gfx::Point{});
  noEmptyView_ = boolValueForKey(e, "no_empty_view");
  emptyCenter_ = ObjectListRegistry::pointForKey(e, "emptyCenter").value_or(gfx::Point{160, 30});
  customEmpty_ = cStringForKey(e, "customEmpty");
  model2UI_ = cStringForKey(e, "model2UI").value_or("");
  cellClass_ = cStringForKey(e, "class_cell").value_or("");
  hideRefresh_ = boolValueForKey(e, "hide_refresh_view");
  hideFooter_ = boolValueForKey(e, "hide_footer_view");
  if (!noLoading_ && !loadingView_)
    loadingView_ = std::make_shared<ZELoadingAnimationView>(gfx::Rect(0, 0, 120, 40));
  if (!noEmptyView_ && !emptyTip_) {
    emptyTip_ = std::make_shared<ui::Label>(gfx::Rect(0, 0, 10, 20));
    emptyTip_->setBackgroundColor(gfx::Color::clear());
    emptyTip_->setTextColor(gfx::Color::rgba(0.4, 0.4, 0.4, 1));
    emptyTip_->setFont(gfx::Font::systemFont(14));
  }
  if (!noEmptyView_ && !emptyImage_) {
    auto image = ui::BundleImages::named("icon_global_content_end@2x.png");
    emptyImage_ = std::make_shared<ui::ImageView>(image);
    // A picture drawn for two pixels a point shows at half its pixel size.
    emptyImage_->setFrame({0, 0, image.pixelWidth() / 2.0, image.pixelHeight() / 2.0});
  }
  if (!customEmptyView_) customEmptyView_ = std::make_shared<Uniview>();
}

void ObjectCustomListModelController::detachFromTable() {
  if (header_) header_->removeFromSuperview();
  auto table = table_.lock();
  if (!table) return;
  if (table->dataSource() == this) table->setDataSource(nullptr);
  if (table->delegate() == this) table->setDelegate(nullptr);
}

void ObjectCustomListModelController::connctUIAndData(const std::shared_ptr<ZECustomTableView>& table,
                                                      const std::string&, std::int64_t) {
  if (auto old = table_.lock()) {
    detachFromTable();
    old->reloadData();
  }
  heightKey_ = table ? ZEModel2UI::heightCacheKey(uuid_, static_cast<int>(table->frame().width())) : "";
  table_ = table;
  if (!table) return;
  table->setDataSource(this);
  table->setDelegate(this);
  if (!header_ && !hideRefresh_) {
    auto size = table->bounds().size;
    header_ =
        std::make_shared<ui::PullRefreshHeaderView>(gfx::Rect(0, -size.height, size.width, size.height));
    header_->setDelegate(this);
  }
  if (header_ && !hideRefresh_) table->addSubview(header_);
  displayViews();
}

void ObjectCustomListModelController::displayViews() {
  if (header_ && !hideRefresh_) header_->refreshLastUpdatedDate();
  if (auto table = table_.lock()) table->reloadData();
}

void ObjectCustomListModelController::objectListReloadData() {
  if (auto table = table_.lock()) table->reloadData();
}

void ObjectCustomListModelController::removeDataObserver() {
  ZEEngine::sharedInstance().removeDataObserver(self());
  auto table = table_.lock();
  detachFromTable();
  if (table) table->reloadData();
  table_.reset();
}

int ObjectCustomListModelController::itemCount() const {
  return category_ ? category_->objectListCountForID(dataId_) : 0;
}

bool ObjectCustomListModelController::canGetMore() const {
  return category_ && category_->canGetMoreForID(dataId_);
}

// ---- Loading ----

void ObjectCustomListModelController::loadData(int requestType) {
  refreshing_ = true;
  auto table = table_.lock();
  if (itemCount() == 0 && loadingView_ && table) {
    bool unset = loadingCenter_ == gfx::Point{};
    loadingView_->setCenter(unset ? table->center() : loadingCenter_);
    loadingView_->startLoading(true);
    table->addSubview(loadingView_);
  }
  auto task = ObjectListPaging::pagingTask(self(), categoryName_, category_.get(), requestType, dataId_);
  if (ZEEngine::sharedInstance().addTask(task)) {
    getMoreCell_->startLoading(true);
    pending_ = task;
  }
}

void ObjectCustomListModelController::getMoreData() {
  if (canGetMore()) loadData(1);
}

void ObjectCustomListModelController::displayToOffset(std::int64_t offset) {
  stopLoadingView();
  takeEmptyViewsOff();
  auto table = table_.lock();
  if (offset != kNeverShown) {
    if (table) table->setContentOffset({0, static_cast<double>(offset)}, false);
  } else if (hideRefresh_ || !header_) {
    loadData(0);
  } else {
    refreshingWithPLOMHeader();
  }
}

void ObjectCustomListModelController::plomRefreshTableHeaderRestore() {
  auto table = table_.lock();
  if (refreshing_ && header_ && table) header_->scrollViewDataSourceDidFinishedLoading(*table, {}, 0.2);
  refreshing_ = false;
}

void ObjectCustomListModelController::refreshingWithPLOMHeader() {
  auto table = table_.lock();
  if (header_ && table) header_->forceRefresh(*table, 0, {});
}

void ObjectCustomListModelController::scheduleReloadHeights() {
  auto& loop = base::RunLoop::current();
  loop.cancelCalls(this, kReloadHeights);
  std::weak_ptr<ObjectCustomListModelController> weak = self();
  loop.callLater(
      this, 0,
      [weak] {
        if (auto me = weak.lock()) me->reloadheights();
      },
      kReloadHeights);
}

void ObjectCustomListModelController::reloadheights() {
  base::RunLoop::current().cancelCalls(this, kReloadHeights);
  auto rows = std::move(heightChanged_);
  heightChanged_.clear();
  if (auto table = table_.lock()) table->reloadRowsAtIndexPaths(rows);
}

void ObjectCustomListModelController::stopLoadingView() {
  if (!loadingView_) return;
  loadingView_->startLoading(false);
  loadingView_->removeFromSuperview();
}

void ObjectCustomListModelController::takeEmptyViewsOff() {
  if (customEmptyView_) customEmptyView_->removeFromSuperview();
  if (emptyImage_) emptyImage_->removeFromSuperview();
  if (emptyTip_) emptyTip_->removeFromSuperview();
}

void ObjectCustomListModelController::showEmptyViews() {
  auto table = table_.lock();
  if (!table) return;
  if (customEmpty_) {
    auto it = customEmptyBuilders().find(*customEmpty_);
    auto built = it != customEmptyBuilders().end() ? it->second(*table) : nullptr;
    if (!built) return;
    const base::Value& elements = built->get("elements");
    customEmptyView_->setElements(elements.isArray() ? elements.arrayValue() : nullptr);
    customEmptyView_->setFrame(rectValueForKey(*built, "frame"));
    table->addSubview(customEmptyView_);
    return;
  }
  if (noEmptyView_) return;
  // The tip when the list has one, else the end picture.
  if (emptyText_ && emptyTip_) {
    emptyTip_->setText(*emptyText_);
    emptyTip_->sizeToFit();
    emptyTip_->setCenter(emptyCenter_);
    table->addSubview(emptyTip_);
  } else if (emptyImage_) {
    emptyImage_->setCenter(emptyCenter_);
    table->addSubview(emptyImage_);
  }
}

// ---- Answers ----

void ObjectCustomListModelController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (task->senders()->contains(this) && task->dataCategory().text() == categoryName_) pending_.reset();
  task->senders()->remove(this);
  stopLoadingView();
  if (itemCount() > 0) {
    takeEmptyViewsOff();
  } else {
    showEmptyViews();
  }
  objectListReloadData();
  std::weak_ptr<ObjectCustomListModelController> weak = self();
  base::RunLoop::current().cancelCalls(this, kPicturesLater);
  base::RunLoop::current().callLater(
      this, kPicturesAfterAnswer,
      [weak] {
        if (auto me = weak.lock()) me->showImages();
      },
      kPicturesLater);
  leaveLoad(task->dataRequestType());
}

void ObjectCustomListModelController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                           const base::Error&) {
  if (task->senders()->contains(this) && task->dataCategory().text() == categoryName_) pending_.reset();
  task->senders()->remove(this);
  stopLoadingView();
  leaveLoad(task->dataRequestType());
}

void ObjectCustomListModelController::leaveLoad(int requestType) {
  if (requestType == 0) {
    plomRefreshTableHeaderRestore();
  } else if (requestType == 1) {
    getMoreCell_->startLoading(false);
    refreshing_ = false;
  }
}

void ObjectCustomListModelController::requestDataModifyForTask(const std::shared_ptr<ZETask>& task) {
  if (delegate_) delegate_->requestDataModifyForTask(task);
}

void ObjectCustomListModelController::taskAddedToEngine(const std::shared_ptr<ZETask>& task) {
  if (!pending_ || !ObjectListPaging::drops(*task, *pending_, this, categoryName_)) return;
  int type = pending_->dataRequestType();
  pending_.reset();
  stopLoadingView();
  leaveLoad(type);
}

// ---- Rows ----

int ObjectCustomListModelController::numberOfRowsInSection(ZECustomTableView&, int) {
  int n = itemCount();
  if (n == 0) return 0;
  if (canGetMore()) return n + 1;
  return n + (hideFooter_ ? 0 : 1);
}

double ObjectCustomListModelController::heightForRowAtIndexPath(ZECustomTableView& table, ui::IndexPath p) {
  if (p.row >= itemCount()) return kExtraRowHeight;
  ZEJson list = category_->objectListDataForID(dataId_);
  ZEJson item = list.getJsonForIndex(p.row);
  if (item.haveIntValueForKey(heightKey_)) return item.getIntForKey(heightKey_);
  auto layout = ZEModel2UI::layoutNamed(model2UI_);
  auto info = layout ? layout->modelListData(list.json().arrayValue(), item.json(), p,
                                             static_cast<int>(table.frame().width()), true)
                     : nullptr;
  int height = static_cast<int>(ZEModel2UI::sizeOf(info).height);
  item.setIntValue(height, heightKey_);
  return height;
}

CustomTableViewCellRef ObjectCustomListModelController::cellForRowAtIndexPath(ZECustomTableView& table,
                                                                              ui::IndexPath p) {
  if (p.row >= itemCount()) {
    if (canGetMore()) {
      getMoreCell_->startLoading(true);
      return getMoreCell_;
    }
    return footerCell_;
  }
  auto cell = std::dynamic_pointer_cast<ZECustomCell>(table.dequeueReusableCellWithIdentifier(uuid_));
  if (!cell)
    cell = std::dynamic_pointer_cast<ZECustomCell>(CustomTableViewCell::cellNamed(cellClass_, uuid_));
  if (!cell) cell = std::make_shared<ZECustomCell>(uuid_);
  if (supportHighLighted_) cell->setSupportHighLighted(true);
  Uniview::setContext(ObjectListPaging::univiewContext(modelContext_));
  ZEJson list = category_->objectListDataForID(dataId_);
  ZEJson item = list.getJsonForIndex(p.row);
  auto layout = ZEModel2UI::layoutNamed(model2UI_);
  auto info = layout ? layout->modelListData(list.json().arrayValue(), item.json(), p,
                                             static_cast<int>(table.frame().width()), false)
                     : nullptr;
  cell->uniview().setDelegate(std::static_pointer_cast<UniviewDelegate>(self()));
  int height = static_cast<int>(ZEModel2UI::sizeOf(info).height);
  if (item.haveIntValueForKey(heightKey_) && item.getIntForKey(heightKey_) != height) {
    item.setIntValue(height, heightKey_);
    heightChanged_.push_back(p);
    scheduleReloadHeights();
  }
  cell->setCellInfo(info, false);
  return cell;
}

// ---- Rows from the table ----

void ObjectCustomListModelController::didSelectRowAtIndexPath(ZECustomTableView& table,
                                                              std::optional<ui::IndexPath> p) {
  if (!p || p->row >= itemCount()) return;
  auto cell = std::dynamic_pointer_cast<ZECustomCell>(table.cellForRowAtIndexPath(*p));
  base::Value info = cell ? cell->uniview().univiewInfo() : base::Value();
  if (delegate_) {
    auto go = delegate_->selectRow(info, *p);
    if (go && !*go) return;
  }
  Model2UICommonAction::handleCommonMessages(info, context_, currentController_);
}

void ObjectCustomListModelController::selectionStatus(ZECustomTableView& table, bool selected,
                                                      std::optional<ui::IndexPath> p) {
  if (!delegate_) return;
  delegate_->setSelectionStatus(selected, p ? table.cellForRowAtIndexPath(*p) : nullptr);
}

void ObjectCustomListModelController::deleteRowAtIndexPath(ZECustomTableView& table,
                                                           std::optional<ui::IndexPath> p) {
  if (category_ && p) category_->removeDataAtIndex(indexPathValue(*p), dataId_);
  if (delegate_) delegate_->deleteCell(p ? table.cellForRowAtIndexPath(*p) : nullptr);
}

void ObjectCustomListModelController::rowDidDeleted(ZECustomTableView&, std::optional<ui::IndexPath>) {
  if (delegate_) delegate_->rowDidDelete();
}

// ---- Taps ----

void ObjectCustomListModelController::touchUpUniview(Uniview& view, const base::Value& elementInfo,
                                                     const base::Value& subGroupId) {
  if (delegate_ && !delegate_->touchUpUniview(view, elementInfo, subGroupId)) return;
  Model2UICommonAction::handleCommonMessages(elementInfo, context_, currentController_);
}

void ObjectCustomListModelController::doubleTapUniview(Uniview& view, const base::Value& elementInfo,
                                                       const base::Value& subGroupId) {
  if (delegate_) delegate_->doubleTapUniview(view, elementInfo, subGroupId);
}

// ---- Scrolling ----

void ObjectCustomListModelController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (header_ && !hideRefresh_) header_->scrollViewDidScroll(scrollView, 0, {});
  if (delegate_) delegate_->scrollViewDidScroll(scrollView);
}

void ObjectCustomListModelController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  dragStartY_ = scrollView.contentOffset().y;
}

void ObjectCustomListModelController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) {
  if (header_ && !hideRefresh_) header_->scrollViewDidEndDragging(scrollView, 0, {});
  if (!decelerate) showImages();
}

void ObjectCustomListModelController::scrollViewDidEndDecelerating(ui::ScrollView&) {
  showImages();
  getMoreTest();
}

void ObjectCustomListModelController::getMoreTest() {
  auto table = table_.lock();
  if (!table || getMoreCell_->superview() != table.get()) return;
  if (!ObjectListPaging::getMoreRowShows(*table, *getMoreCell_)) return;
  std::weak_ptr<ObjectCustomListModelController> weak = self();
  base::RunLoop::current().callLater(this, 0, [weak] {
    if (auto me = weak.lock()) me->getMoreData();
  });
}

void ObjectCustomListModelController::scrollCheck(ui::ScrollView& scrollView) {
  std::int64_t now = ObjectListPaging::monotonicMs();
  int direction = scrollView.contentOffset().y > dragStartY_ ? 1 : 0;
  if (lastDragEndMs_ && now - *lastDragEndMs_ < ObjectListModelController::kDoubleFlickMs &&
      direction == lastDirection_) {
    if (direction == 1) {
      scrollToBottom(scrollView);
    } else {
      scrollToTop(scrollView);
    }
  }
  lastDragEndMs_ = now;
  lastDirection_ = direction;
}

void ObjectCustomListModelController::scrollToTop(ui::ScrollView& scrollView) {
  scrollView.setContentOffset({0, 0}, true);
}

void ObjectCustomListModelController::scrollToBottom(ui::ScrollView& scrollView) {
  scrollView.setContentOffset({0, scrollView.contentSize().height - scrollView.bounds().height()}, true);
}

// ---- Header ----

void ObjectCustomListModelController::pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeaderView&) {
  if (refreshing_) return;
  loadData(0);
}

bool ObjectCustomListModelController::pullRefreshHeaderIsLoading(ui::PullRefreshHeaderView&) {
  return refreshing_;
}

std::optional<double> ObjectCustomListModelController::pullRefreshHeaderLastUpdated(
    ui::PullRefreshHeaderView&) {
  return base::Clock::wallSeconds();
}

// ---- Pictures ----

void ObjectCustomListModelController::showImages() {
  ui::ImageDownloader::shared().cancelForDelegate(this);
  auto& loop = base::RunLoop::current();
  loop.cancelCalls(this, kPicturePass);
  std::weak_ptr<ObjectCustomListModelController> weak = self();
  loop.callLater(
      this, 0,
      [weak] {
        if (auto me = weak.lock()) me->picturePass();
      },
      kPicturePass);
}

void ObjectCustomListModelController::picturePass() {
  auto table = table_.lock();
  if (!table) return;
  auto& cache = ui::ImageCache::shared();
  std::vector<ui::IndexPath> cached;
  auto delegate = std::static_pointer_cast<ui::ImageDownloaderDelegate>(self());
  for (const auto& cell : table->visibleCells()) {
    auto* row = dynamic_cast<ZECustomCell*>(cell.get());
    auto path = table->indexPathForCell(*cell);
    if (!row || !path || !row->downloadUrls().isDictionary()) continue;
    const base::Value& urls = row->downloadUrls().dictionaryValue()->get("i");
    if (!urls.isArray()) continue;
    bool marked = false;
    for (const base::Value& url : *urls.arrayValue()) {
      if (!url.isString()) continue;
      const std::string& u = url.stringValue();
      if (cache.imageFromMemory(u) || cache.diskHasKey(u)) {
        if (!marked) cached.push_back(*path);
        marked = true;
        continue;
      }
      ui::ImageDownloader::shared().download(
          u, delegate, ui::kImageDownloadRetryFailed, ui::ImageDownloadKind::Image,
          base::Dictionary::make({{kCellIndexPath, indexPathValue(*path)}}));
    }
  }
  if (!cached.empty()) table->reloadRowsAtIndexPaths(cached);
}

void ObjectCustomListModelController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                               const ui::ImageDownloadResult& result) {
  auto table = table_.lock();
  if (!table || !result.userInfo) return;
  const base::Value& v = result.userInfo->get(kCellIndexPath);
  if (!v.isArray() || v.arrayValue()->count() != 2) return;
  ui::IndexPath p{static_cast<int>(v.arrayValue()->at(0).intValue()),
                  static_cast<int>(v.arrayValue()->at(1).intValue())};
  if (p.section >= table->numberOfSectionsInColumn() || p.row >= table->numberOfRowsInColumn(0, p.section))
    return;
  table->reloadRowsAtIndexPaths({p});
  heightChanged_.push_back(p);
}
