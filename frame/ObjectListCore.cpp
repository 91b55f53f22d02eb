/*
 * Holds what the paged lists share: binding a registry entry and a data category to a scrolling
 * table, loading pages, caching row heights, fetching pictures and routing taps. A load goes out
 * as a task to the engine, the answer updates the store, and the callbacks here then reload the
 * table from it. Table-specific work passes through virtual methods whose default versions serve a
 * plain ui::TableView. Work that must not run inside a table callback is put off to a later run
 * loop turn. Binding and the engine callbacks belong on the main thread.
 */
#include "frame/ObjectListCore.h"

#include <chrono>
#include <set>

#include "core/DictionaryExtending.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ObjectListRegistry.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZELoadingAnimationView.h"
#include "layout/Uniview.h"
#include "layout/ZECell.h"
#include "layout/ZEFooterCell.h"
#include "layout/ZEModel2UI.h"
#include "platform/base/Check.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kMoreDataCell = "MoreDataCell";
constexpr const char* kFooterCell = "FooterCell";
// Key under which a download carries its row's path from picturePass() to
// imageDownloaderDidFinish().
constexpr const char* kCellIndexPath = "cell_indexPath";
// Names of the deferred calls, so that bursts collapse into one.
constexpr const char* kReloadHeights = "reloadheights";
constexpr const char* kPicturePass = "picturePass";

base::Value indexPathValue(ui::IndexPath p) { return base::Array::make({p.section, p.row}); }

// The reverse of indexPathValue(): [0, 3] becomes section 0, row 3, and anything but a two-entry
// array gives no path.
std::optional<ui::IndexPath> indexPathFrom(const base::Value& v) {
  if (!v.isArray() || v.arrayValue()->count() != 2) return std::nullopt;
  return ui::IndexPath{static_cast<int>(v.arrayValue()->at(0).intValue()),
                       static_cast<int>(v.arrayValue()->at(1).intValue())};
}

// The element-tree views keep their tag tables per context name: one stable
// address per name, null for none.
const void* univiewContext(const std::optional<std::string>& name) {
  if (!name) return nullptr;
  static base::Singleton<std::set<std::string>> names;
  // A std::set does not move its elements when others are inserted and nothing is erased here, so
  // the pointer stays valid for later calls.
  return names->insert(*name).first->c_str();
}

std::int64_t monotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(base::Clock::now().time_since_epoch()).count();
}

}  // namespace

// Ends deferred calls and downloads made in this list's name. It does not release the table: a
// derived class must call detachFromTable() in its own destructor, while its overrides can still
// be reached.
ObjectListCore::~ObjectListCore() {
  base::RunLoop::current().cancelCalls(this);
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (header_) header_->removeFromSuperview();
  stopLoadingView();
  takeEmptyViewsOff();
}

std::shared_ptr<ObjectListCore> ObjectListCore::selfRef() { return base::sharedFrom<ObjectListCore>(this); }

// ---- Binding ----

void ObjectListCore::bind(const base::DictionaryRef& entry, const std::string& uuid,
                          const std::string& category, std::int64_t dataId,
                          const std::shared_ptr<ui::ScrollView>& table) {
  TAVELO_CHECK_MAIN_THREAD();
  // Settings, category and observer are in place before connect(), because connecting reads the
  // layout id and the refresh flag and then reloads the rows from the store.
  setInfos(entry, uuid);
  dataId_ = dataId;
  categoryName_ = category;
  category_ = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  auto& engine = ZEEngine::sharedInstance();
  // Removed before being added, so that a rebind does not leave the list observing its former
  // category.
  engine.removeDataObserver(selfRef());
  engine.addDataObserver(selfRef(), category);
  connect(table);
}

// The entry must not be null. Missing names become empty strings, whereas the empty-list text
// stays unset so that a missing text can be told from a present one.
void ObjectListCore::setInfos(const base::DictionaryRef& entry, const std::string& uuid) {
  const base::Dictionary& e = *entry;
  uuid_ = uuid;
  name_ = cStringForKey(e, "name").value_or("");
  emptyText_ = cStringForKey(e, "empty_data");
  model2UI_ = cStringForKey(e, "model2UI").value_or("");
  cellClass_ = cStringForKey(e, "class_cell").value_or("");
  hideRefresh_ = boolValueForKey(e, "hide_refresh_view");
}

// Called by lists that have loading and empty views; a list that skips it has no loading view, and
// the loading methods then do nothing.
void ObjectListCore::readViewSettings(const base::Dictionary& e) {
  bool noLoading = boolValueForKey(e, "no_loading");
  // A missing centre becomes (0, 0), which showLoadingView() reads as unset.
  loadingCenter_ = ObjectListRegistry::pointForKey(e, "loadingCenter").value_or(gfx::Point{});
  noEmptyView_ = boolValueForKey(e, "no_empty_view");
  emptyCenter_ = ObjectListRegistry::pointForKey(e, "emptyCenter").value_or(gfx::Point{160, 30});
  customEmpty_ = cStringForKey(e, "customEmpty");
  if (!noLoading && !loadingView_)
    loadingView_ = std::make_shared<ZELoadingAnimationView>(gfx::Rect(0, 0, 120, 40));
}

void ObjectListCore::makeHeader(const gfx::Rect& frame) {
  header_ = std::make_shared<ui::PullRefreshHeaderView>(frame);
  header_->setOpaque(true);
  headerDelegation_ = base::delegation(header_, this);
}

void ObjectListCore::connect(const std::shared_ptr<ui::ScrollView>& table) {
  // Taken before detaching so that the former table can still be compared and emptied below.
  auto old = table_.lock();
  detachFromTable();
  // A table left without its data source must forget the rows it showed.
  if (old && old != table) reloadTable(*old);
  // The key joins layout id and whole width, so a height measured at width 320 is not reused at
  // 375 or by another layout.
  heightKey_ = table ? ZEModel2UI::heightCacheKey(uuid_, static_cast<int>(table->frame().width())) : "";
  table_ = table;
  if (!table) return;
  adoptTable(*table);
  if (!hideRefresh_) {
    auto size = table->bounds().size;
    // Places the header directly above the content, one table height tall: with a height of 480
    // and a top of 44 it starts at -524 and ends at -44.
    gfx::Rect frame(0, -top_ - size.height, size.width, size.height);
    if (header_)
      header_->setFrame(frame);
    else
      makeHeader(frame);
    table->addSubview(header_);
  }
  displayViews();
}

// Leaves table_ set; connect() and removeDataObserver() replace or clear it afterwards.
void ObjectListCore::detachFromTable() {
  if (header_) header_->removeFromSuperview();
  if (auto table = table_.lock()) releaseTable(*table);
}

void ObjectListCore::displayViews() {
  if (!hideRefresh_ && header_) header_->refreshLastUpdatedDate();
  objectListReloadData();
}

void ObjectListCore::removeDataObserver() {
  ZEEngine::sharedInstance().removeDataObserver(selfRef());
  // Held in a local because the order matters: detach, reload so that the table finds no data
  // source and drops its rows, then forget it.
  auto table = table_.lock();
  detachFromTable();
  if (table) reloadTable(*table);
  table_.reset();
}

// ---- The plain table ----

void ObjectListCore::makePlainClosingRows() {
  getMoreCell_ = std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default, kMoreDataCell);
  getMoreCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  footerCell_ = std::make_shared<ZEFooterCell>(ui::TableViewCellStyle::Default, kFooterCell);
  footerCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Hands out the list's own cells, so the row on screen is the same object that getMoreTest()
// measures and setGetMoreLoading() animates.
ui::TableViewCellRef ObjectListCore::plainClosingCell(ui::TableView& table) {
  bool more = canGetMore();
  table.dequeueReusableCell(more ? kMoreDataCell : kFooterCell);
  if (more) return getMoreCell_;
  return footerCell_;
}

ui::TableViewCellRef ObjectListCore::plainItemCell(ui::TableView& table, const base::DictionaryRef& info) {
  auto cell = table.dequeueReusableCell<ZECell>(uuid_);
  if (!cell) {
    // A new cell is needed when the pool is empty: first the class the entry names, then a plain
    // ZECell. Both take the list id as reuse identifier, which is how they are found again.
    cell = ZECell::cellNamed(cellClass_, uuid_);
    if (!cell) cell = std::make_shared<ZECell>(ui::TableViewCellStyle::Default, uuid_);
    if (supportHighLighted_) cell->setSupportHighLighted(true);
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Set on pooled cells too, because a cell may last have served another list on the same table.
  cell->uniview().setDelegate(std::static_pointer_cast<UniviewDelegate>(selfRef()));
  cell->setCellInfo(info);
  return cell;
}

// This and the table methods below cast to ui::TableView, so a list on any other kind of table
// must override them together.
void ObjectListCore::adoptTable(ui::ScrollView& table) {
  auto& plain = static_cast<ui::TableView&>(table);
  plain.setDataSource(plainSource_);
  plain.setTableDelegate(this);
}

void ObjectListCore::releaseTable(ui::ScrollView& table) {
  auto& plain = static_cast<ui::TableView&>(table);
  // Each role is given up only if this list still holds it, which leaves a successor on the same
  // table undisturbed.
  if (plain.dataSource() == plainSource_) plain.setDataSource(nullptr);
  if (plain.tableDelegate() == this) plain.setTableDelegate(nullptr);
}

void ObjectListCore::reloadTable(ui::ScrollView& table) { static_cast<ui::TableView&>(table).reloadData(); }

void ObjectListCore::reloadTableRows(ui::ScrollView& table, const std::vector<ui::IndexPath>& rows) {
  static_cast<ui::TableView&>(table).reloadRows(rows, ui::TableViewRowAnimation::None);
}

// Guards reloads by remembered path: with 10 rows left in section 0, row 12 from an earlier turn
// is turned down.
bool ObjectListCore::tableHasRow(ui::ScrollView& table, ui::IndexPath p) {
  auto& plain = static_cast<ui::TableView&>(table);
  return p.section >= 0 && p.row >= 0 && p.section < plain.numberOfSections() &&
         p.row < plain.numberOfRows(p.section);
}

std::vector<ObjectListCore::PictureRow> ObjectListCore::visiblePictureRows(ui::ScrollView& table) {
  auto& plain = static_cast<ui::TableView&>(table);
  std::vector<PictureRow> rows;
  for (const auto& path : plain.indexPathsForVisibleRows()) {
    auto cell = plain.cellForRow<ZECell>(path);
    if (cell) rows.push_back({path, cell->downloadUrls()});
  }
  return rows;
}

// Needs makePlainClosingRows() to have run; a list with closing rows of its own overrides this and
// setGetMoreLoading().
ui::View& ObjectListCore::getMoreRow() { return *getMoreCell_; }

void ObjectListCore::setGetMoreLoading(bool loading) { getMoreCell_->startLoading(loading); }

// ---- Store ----

int ObjectListCore::itemCount() const { return category_ ? category_->objectListCountForID(dataId_) : 0; }

// Without a category the list counts as empty with no further page, so callers need no check of
// their own.
bool ObjectListCore::canGetMore() const { return category_ && category_->canGetMoreForID(dataId_); }

ZEJson ObjectListCore::listJson() const {
  return category_ ? category_->objectListDataForID(dataId_) : ZEJson();
}

std::shared_ptr<ZEModel2UI> ObjectListCore::layout() const { return ZEModel2UI::layoutNamed(model2UI_); }

// Null when the entry's layout name yields no layout. The width is cut to whole points just as in
// the height key, so a stored height and a fresh one refer to the same width.
base::DictionaryRef ObjectListCore::rowInfo(const base::ArrayRef& list, const base::Value& item,
                                            ui::IndexPath path, double tableWidth, bool onlyHeight) const {
  auto model = layout();
  return model ? model->modelListData(list, item, path, static_cast<int>(tableWidth), onlyHeight) : nullptr;
}

void ObjectListCore::useModelContext() const { Uniview::setContext(univiewContext(modelContext_)); }

// ---- Loading ----

std::shared_ptr<ZETask> ObjectListCore::pagingTask(int requestType) {
  auto task = ZETask::createWithSender(selfRef(), categoryName_, requestType, dataId_);
  auto& args = *task->argDict();
  // Type 1 continues after what is held, anything else starts over. With 40 items and a page size
  // of 20, type 1 asks for 20 from 40 on, before the store's time mark; type 0 asks for 20 from 0.
  bool more = requestType == 1 && category_;
  args.set(ZEBaseData::kBaseData_Int32_Start, more ? category_->objectListCountForID(dataId_) : 0);
  args.set(ZEBaseData::kBaseData_Int32_Num, category_ ? category_->getPageSize() : 20);
  args.set(ZEBaseData::kBaseData_Int64_Before,
           static_cast<long long>(more ? category_->beforeTimeForID(dataId_) : 0));
  return task;
}

void ObjectListCore::loadData(int requestType) {
  TAVELO_CHECK_MAIN_THREAD();
  // Must precede the making of the task: the grouped list cancels all its own requests here, and
  // the new one must not be among them.
  willLoad();
  auto task = pagingTask(requestType);
  taskMade(task);
  // A task the engine turns down starts no spinner and is not remembered as pending.
  if (ZEEngine::sharedInstance().addTask(task)) {
    setGetMoreLoading(true);
    pending_ = task;
  }
}

void ObjectListCore::willLoad() {
  refreshing_ = true;
  showLoadingView();
}

void ObjectListCore::getMoreData() {
  if (canGetMore()) loadData(1);
}

void ObjectListCore::displayToOffset(std::int64_t offset) {
  TAVELO_CHECK_MAIN_THREAD();
  willDisplay(offset == kNeverShown);
  auto table = table_.lock();
  // A remembered offset is just restored, without a load; kNeverShown stands for a first display,
  // which fetches data with or without the header.
  if (offset != kNeverShown) {
    if (table) table->setContentOffset({0, static_cast<double>(offset)}, false);
  } else if (hideRefresh_ || !header_) {
    loadData(0);
  } else {
    startFirstRefresh();
  }
}

void ObjectListCore::startFirstRefresh() {
  auto table = table_.lock();
  if (!table) return;
  // Pulled just past the threshold below a header the host keeps above the rows.
  table->setContentOffset({0, kFirstDisplayPull - top_}, false);
  // Imitates the end of a pull by hand, so the first load takes the same path as a refresh by the
  // user.
  header_->scrollViewDidEndDragging(*table, top_, insert_);
}

void ObjectListCore::plomRefreshTableHeaderRestore() {
  auto table = table_.lock();
  // Tells the header only if a load was under way; as the flag is cleared below, a second call in
  // a row leaves the header alone.
  if (refreshing_ && !hideRefresh_ && header_ && table)
    header_->scrollViewDataSourceDidFinishedLoading(*table, insert_, 0.2);
  refreshing_ = false;
}

void ObjectListCore::refreshingWithPLOMHeader() {
  auto table = table_.lock();
  if (header_ && table) header_->forceRefresh(*table, 0, {});
}

// Pictures are asked for after the reload, so the pass works on the rows now showing.
void ObjectListCore::objectListReloadData() {
  if (auto table = table_.lock()) reloadTable(*table);
  if (loadsPictures()) showImages();
}

void ObjectListCore::showLoadingView() {
  auto table = table_.lock();
  // Lists that already have rows keep them in view while they load.
  if (itemCount() > 0 || !loadingView_ || !table) return;
  // A centre of (0, 0) means none was given, and the table's own centre is used.
  bool unset = loadingCenter_ == gfx::Point{};
  loadingView_->setCenter(unset ? table->center() : loadingCenter_);
  loadingView_->startLoading(true);
  table->addSubview(loadingView_);
}

void ObjectListCore::stopLoadingView() {
  if (!loadingView_) return;
  loadingView_->startLoading(false);
  loadingView_->removeFromSuperview();
}

void ObjectListCore::takeEmptyViewsOff() {
  if (customEmptyView_) customEmptyView_->removeFromSuperview();
  if (emptyImage_) emptyImage_->removeFromSuperview();
  if (emptyTip_) emptyTip_->removeFromSuperview();
}

// ---- Height cache ----

int ObjectListCore::cachedHeight(ZEJson holder, const std::function<base::DictionaryRef()>& measure) const {
  // A stored height is returned without calling measure, which spares laying out rows the table
  // merely sizes.
  if (holder.haveIntValueForKey(heightKey_)) return holder.getIntForKey(heightKey_);
  // Fractions are cut off, 63.7 to 63, exactly as checkHeight() does; different rounding in the
  // two would make unchanged rows look changed.
  int height = static_cast<int>(ZEModel2UI::sizeOf(measure()).height);
  holder.setIntValue(height, heightKey_);
  return height;
}

void ObjectListCore::checkHeight(ZEJson holder, const base::DictionaryRef& info, ui::IndexPath path) {
  int height = static_cast<int>(ZEModel2UI::sizeOf(info).height);
  // Without a stored height there is nothing to repair. If 80 is stored and the full layout gives
  // 96, then 96 is stored and the row queued for a reload.
  if (!holder.haveIntValueForKey(heightKey_) || holder.getIntForKey(heightKey_) == height) return;
  holder.setIntValue(height, heightKey_);
  heightChanged_.push_back(path);
  scheduleReloadHeights();
}

void ObjectListCore::scheduleReloadHeights() {
  callNextTurn([](ObjectListCore& me) { me.reloadheights(); }, kReloadHeights);
}

void ObjectListCore::reloadheights() {
  // A direct call does the waiting work now, so the deferred one is dropped.
  base::RunLoop::current().cancelCalls(this, kReloadHeights);
  auto table = table_.lock();
  std::vector<ui::IndexPath> rows;
  for (const auto& path : takeChangedHeights())
    if (table && tableHasRow(*table, path)) rows.push_back(path);
  // Rows are collected only while the table exists, so a list that is not empty implies a valid
  // table.
  if (!rows.empty()) reloadTableRows(*table, rows);
}

// ---- Answers ----

bool ObjectListCore::leaveSenders(ZETask& task) {
  // Asked before the removal below, which would otherwise make every task look like someone
  // else's.
  bool mine = task.senders()->contains(this);
  task.senders()->remove(this);
  if (mine && task.dataCategory().text() == categoryName_) pending_.reset();
  return mine;
}

// Also handles answers to requests from other senders: views and rows follow the store either way,
// and just ownTaskEnded() is kept for tasks this list sent.
void ObjectListCore::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  bool mine = leaveSenders(*task);
  loadEnded();
  stopLoadingView();
  if (itemCount() > 0) {
    takeEmptyViewsOff();
  } else {
    showEmptyViews();
  }
  reloadAfterAnswer();
  finishLoad(task->dataRequestType(), true);
  if (mine) ownTaskEnded(task, true);
}

// Ends the loading signs but neither reloads rows nor touches the empty views, so what was on
// screen stays.
void ObjectListCore::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  bool mine = leaveSenders(*task);
  endLoad(task->dataRequestType(), false);
  if (mine) ownTaskEnded(task, false);
}

// What an answer, a failure or a drop ends: the loading view, the header or the get-more row.
void ObjectListCore::endLoad(int requestType, bool answered) {
  loadEnded();
  stopLoadingView();
  finishLoad(requestType, answered);
}

void ObjectListCore::finishLoad(int requestType, bool) {
  if (requestType == 0) {
    plomRefreshTableHeaderRestore();
  } else if (requestType == 1) {
    setGetMoreLoading(false);
    // Restoring the header clears this flag for a refresh; a further page leaves the header alone
    // and must clear it here, or later pulls would be ignored.
    refreshing_ = false;
  }
}

void ObjectListCore::requestDataModifyForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // The host hears of the change before the list's own hook runs.
  if (delegate_) delegate_->requestDataModifyForTask(task);
  dataModified();
}

// A refresh of the category by someone else replaces every request of it still in
// flight, ours among them, without an answer; the list must not wait for one.
void ObjectListCore::taskAddedToEngine(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  auto dropped = pending_.lock();
  // Acts on a refresh of this category that the list did not send itself. If a further page was
  // pending, its type 1 is what gets ended, so the get-more spinner stops although the new task is
  // a refresh.
  if (!dropped || task == dropped || task->dataRequestType() != 0 ||
      task->dataCategory().text() != categoryName_ || task->senders()->contains(this))
    return;
  pending_.reset();
  endLoad(dropped->dataRequestType(), false);
}

// ---- Taps ----

void ObjectListCore::dispatchTap(const base::Value& touch) {
  Model2UICommonAction::handleCommonMessages(touch, context_, currentController_);
}

void ObjectListCore::rowTapped(const base::Value& univiewInfo, ui::IndexPath path) {
  auto answer = delegate_ ? delegate_->selectRow(univiewInfo, path) : std::nullopt;
  // The host's answer decides; with no host or no answer, the dispatcher runs unless
  // rowTapsNeedHost_ is set.
  if (answer.value_or(!rowTapsNeedHost_)) dispatchTap(univiewInfo);
}

void ObjectListCore::touchUpUniview(Uniview& view, const base::Value& elementInfo,
                                    const base::Value& subGroupId) {
  // A host that returns false has dealt with the tap. Otherwise the list's own hook may take it,
  // and the shared dispatcher comes last.
  if (delegate_ && !delegate_->touchUpUniview(view, elementInfo, subGroupId)) return;
  if (!takeElementTap(elementInfo)) dispatchTap(elementInfo);
}

void ObjectListCore::doubleTapUniview(Uniview& view, const base::Value& elementInfo,
                                      const base::Value& subGroupId) {
  if (delegate_) delegate_->doubleTapUniview(view, elementInfo, subGroupId);
}

// ---- Scrolling ----

void ObjectListCore::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!hideRefresh_ && header_) header_->scrollViewDidScroll(scrollView, top_, insert_);
  if (delegate_) delegate_->scrollViewDidScroll(scrollView);
}

void ObjectListCore::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // The starting point from which doubleFlick() tells the direction of the drag.
  dragStartY_ = scrollView.contentOffset().y;
}

void ObjectListCore::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) {
  if (!hideRefresh_ && header_) header_->scrollViewDidEndDragging(scrollView, top_, insert_);
  dragEnded(scrollView, decelerate);
  // Without deceleration no end-of-deceleration call follows, so the pictures have to be asked for
  // here.
  if (!decelerate && loadsPictures()) showImages();
}

void ObjectListCore::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (loadsPictures()) showImages();
  getMoreTest(true);
  scrollRested(scrollView, false);
}

void ObjectListCore::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
  // Put off by one turn, so the table is looked up again in case it has gone by then.
  callNextTurn([](ObjectListCore& me) {
    me.getMoreTest(false);
    if (auto table = me.table_.lock()) me.scrollRested(*table, true);
  });
}

// More than 80 % of the get-more row in view fetches the next page.
void ObjectListCore::getMoreTest(bool onlyWhenShown) {
  auto table = table_.lock();
  if (!table) return;
  const ui::View& row = getMoreRow();
  // A get-more row that is not in this table has a frame that says nothing about the present
  // scroll position.
  if (onlyWhenShown && row.superview() != table.get()) return;
  if (!getMoreRowShown(*table, row)) return;
  // The fetch runs a turn later, when getMoreData() checks again that there is more.
  callNextTurn([](ObjectListCore& me) { me.getMoreData(); });
}

bool ObjectListCore::getMoreRowShown(const ui::ScrollView& table, const ui::View& row) {
  auto frame = row.frame();
  // Measures how far the view's lower edge reaches past the row's top. For a 50-point row at 1000
  // in a 480-point view, offset 565 shows 45 points, over the 40 needed; offset 555 shows 35 and
  // does not count.
  return table.contentOffset().y + table.bounds().height() - frame.y() > kGetMoreShown * frame.height();
}

// Two flicks the same way within 300 ms jump to that end of the list.
bool ObjectListCore::doubleFlick(const ui::ScrollView& scrollView, bool& down) {
  std::int64_t now = monotonicMs();
  down = scrollView.contentOffset().y > dragStartY_;
  // The first drag has no predecessor and gives false. Downward drags ending at 1000 and 1250 ms
  // count as a pair; a gap of exactly 300 ms does not.
  bool twice = lastDragEndMs_ && now - *lastDragEndMs_ < kDoubleFlickMs && down == lastDown_;
  // Updated whatever the result, so a third quick flick pairs with the second.
  lastDragEndMs_ = now;
  lastDown_ = down;
  return twice;
}

void ObjectListCore::callNextTurn(std::function<void(ObjectListCore&)> work, const char* name) {
  auto& loop = base::RunLoop::current();
  // A named call replaces the one still waiting under that name; calls without a name all run.
  if (name) loop.cancelCalls(this, name);
  loop.callLater(this, 0, base::weakly(this, std::move(work)), name ? name : "");
}

// ---- Header ----

void ObjectListCore::pullRefreshHeaderDidTriggerRefresh(ui::PullRefreshHeaderView&) {
  // A pull during a running load is ignored.
  if (refreshing_) return;
  // Set before loadData() because the grouped list's willLoad() reports this flag to its host
  // without setting it.
  refreshing_ = true;
  loadData(0);
}

bool ObjectListCore::pullRefreshHeaderIsLoading(ui::PullRefreshHeaderView&) { return refreshing_; }

std::optional<double> ObjectListCore::pullRefreshHeaderLastUpdated(ui::PullRefreshHeaderView&) {
  return base::Clock::wallSeconds();
}

// ---- Pictures ----

void ObjectListCore::showImages() {
  // Downloads for rows that may have scrolled away are dropped at once; the new pass follows on
  // the next turn.
  ui::ImageDownloader::shared().cancelForDelegate(this);
  callNextTurn([](ObjectListCore& me) { me.picturePass(); }, kPicturePass);
}

void ObjectListCore::picturePass() {
  ui::ImageDownloader::shared().cancelForDelegate(this);
  auto table = table_.lock();
  if (!table) return;
  auto& cache = ui::ImageCache::shared();
  std::vector<ui::IndexPath> cached;
  auto delegate = std::static_pointer_cast<ui::ImageDownloaderDelegate>(selfRef());
  for (const auto& row : visiblePictureRows(*table)) {
    // The addresses lie in an array under "i"; rows without one are skipped.
    const base::Value& urls = row.urls.isDictionary() ? row.urls.dictionaryValue()->get("i") : base::Value();
    if (!urls.isArray()) continue;
    bool marked = false;
    for (const base::Value& url : *urls.arrayValue()) {
      if (!url.isString()) continue;
      const std::string& u = url.stringValue();
      if (cache.imageFromMemory(u) || cache.diskHasKey(u)) {
        // A row is noted once however many of its pictures are cached: three cached pictures still
        // mean one reload.
        if (!marked) cached.push_back(row.path);
        marked = true;
        continue;
      }
      ui::ImageDownloader::shared().download(
          u, delegate, ui::kImageDownloadRetryFailed, ui::ImageDownloadKind::Image,
          base::Dictionary::make({{kCellIndexPath, indexPathValue(row.path)}}));
    }
  }
  if (!cached.empty()) reloadTableRows(*table, cached);
}

void ObjectListCore::imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) {
  auto table = table_.lock();
  if (!table || !result.userInfo) return;
  auto path = indexPathFrom(result.userInfo->get(kCellIndexPath));
  // The list may have shrunk during the download; a picture for a row that is gone causes no
  // reload.
  if (!path || !tableHasRow(*table, *path)) return;
  reloadTableRows(*table, {*path});
  // Lets a list follow up on the reload; the custom list queues the row for another one with the
  // next height repairs.
  pictureArrived(*path);
}
