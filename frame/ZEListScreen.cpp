/*
 * Ties tables, engine answers and the picture loader together through a vector of lists addressed
 * by index. An engine answer finds its list by category and goes on to a virtual handler; a scroll
 * event finds it by table. The picture loader is optional, so each use checks for it first.
 */
#include "frame/ZEListScreen.h"

#include <algorithm>
#include <utility>

#include "core/ZAUtils_Common.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ObjectListCore.h"
#include "frame/TablePictureLoader.h"
#include "platform/base/Check.h"

namespace {

// Makes the screen the table's data source and owner; the table is left with
// neither when the observation ends, unless another took it meanwhile.
base::ScopedObservation wire(const std::shared_ptr<ZEPullRefreshTableView>& table, ZEListScreen* screen) {
  table->setDataSource(screen);
  table->setDelegate(screen);
  // The table is held weakly so that the wiring doesn't prolong its life; the screen pointer is
  // only compared with the table's current data source and owner.
  return base::ScopedObservation([weak = std::weak_ptr<ZEPullRefreshTableView>(table), screen] {
    auto live = weak.lock();
    if (!live) return;
    if (live->dataSource() == screen) live->setDataSource(nullptr);
    if (live->owner() == screen) live->setDelegate(nullptr);
  });
}

}  // namespace

ZEListScreen::ZEListScreen() : ZEListScreen(Settings{}) {}

ZEListScreen::ZEListScreen(Settings settings) : settings_(settings) {}

ZEListScreen::~ZEListScreen() {
  if (pictures_) pictures_->cancel();
}

ui::ViewRef ZEListScreen::loadView() {
  std::shared_ptr<ZEPullRefreshTableView> table;
  auto root = ZEPullRefreshTableView::makeScreenRoot(table, settings_.clearTable);
  addList(table, listCategories());
  return root;
}

void ZEListScreen::viewDidUnload() {
  if (pictures_) pictures_->cancel();
  pictures_.reset();
  // Drops tables, get-more rows and wirings together. The engine observer stays registered, but
  // listFor() then finds nothing, so answers are ignored until a list is added again.
  lists_.clear();
  ZEBaseViewController::viewDidUnload();
}

void ZEListScreen::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  if (settings_.withdrawOnPop) ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  if (pictures_) pictures_->cancel();
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}

// ---- Lists ----

std::size_t ZEListScreen::addList(const std::shared_ptr<ZEPullRefreshTableView>& table,
                                  std::vector<std::string> categories) {
  // Lists are only appended, and cleared all at once, so an index stays good until the view
  // unloads. A null table still takes an index, but gets no wiring and no answers.
  lists_.push_back({.table = table, .categories = std::move(categories), .getMore = {}, .wiring = {}});
  if (table) lists_.back().wiring = wire(table, this);
  return lists_.size() - 1;
}

const std::shared_ptr<ZEPullRefreshTableView>& ZEListScreen::listTable(std::size_t list) const {
  // The method returns a reference, so the empty answer needs an object that outlives the call.
  static const std::shared_ptr<ZEPullRefreshTableView> kNone;
  return list < lists_.size() ? lists_[list].table : kNone;
}

std::size_t ZEListScreen::listOf(const ui::ScrollView& table) const {
  for (std::size_t i = 0; i < lists_.size(); ++i)
    if (lists_[i].table.get() == &table) return i;
  // An unknown table counts as list 0 even when there are no lists, so the index still needs a
  // bounds check, as getMoreRow() does.
  return 0;
}

void ZEListScreen::observeLists() {
  auto self = base::sharedFrom<ZEDataObserver>(this);
  for (const auto& category : listCategories()) ZEEngine::sharedInstance().addDataObserver(self, category);
}

// The first match wins: with lists for {A, B} and {B, C}, an answer for B reaches index 0 only.
// Lists without a table are passed over.
ZEListScreen::List* ZEListScreen::listFor(const ZETask& task) {
  const std::string& category = task.dataCategory().text();
  for (auto& list : lists_)
    if (list.table && std::ranges::find(list.categories, category) != list.categories.end()) return &list;
  return nullptr;
}

// ---- Answers ----

void ZEListScreen::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // The distance from the first element turns the pointer back into an index: the second list
  // gives 1.
  if (List* list = listFor(*task)) listAnswered(static_cast<std::size_t>(list - lists_.data()), task);
}

void ZEListScreen::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  if (List* list = listFor(*task)) listFailed(static_cast<std::size_t>(list - lists_.data()), task);
}

void ZEListScreen::listAnswered(std::size_t list, const std::shared_ptr<ZETask>&) {
  endLoading(list);
  // No null check is needed when the index comes from listFor(), which returns only lists with a
  // table; a subclass calling this itself must keep to that. The picture pass follows the reload
  // so that it works on the new rows.
  lists_[list].table->reloadData();
  if (pictures_) pictures_->loadVisibleRows();
}

void ZEListScreen::listFailed(std::size_t list, const std::shared_ptr<ZETask>&) {
  endLoading(list);
  if (settings_.promptsFailures) (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
}

void ZEListScreen::endLoading(std::size_t list) {
  if (list >= lists_.size()) return;
  if (lists_[list].table) lists_[list].table->refreshFinished();
  if (lists_[list].getMore) lists_[list].getMore->startLoading(false);
}

// ---- Paging ----

ZEGetMoreCell& ZEListScreen::makeGetMoreRow(const std::string& reuseIdentifier, std::size_t list) {
  auto row = std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
  row->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // at() throws for an index that hasn't been added, so the list must exist first. A second call
  // replaces the row.
  lists_.at(list).getMore = row;
  return *row;
}

const std::shared_ptr<ZEGetMoreCell>& ZEListScreen::getMoreRow(std::size_t list) const {
  static const std::shared_ptr<ZEGetMoreCell> kNone;
  return list < lists_.size() ? lists_[list].getMore : kNone;
}

ui::TableViewCellRef ZEListScreen::closingRow(std::size_t list) {
  const auto& row = getMoreRow(list);
  if (row) row->startLoading(false);
  return row;
}

bool ZEListScreen::getMoreRowInView(const ui::ScrollView& scrollView, const ZEGetMoreCell& row) const {
  if (settings_.getMoreWhen == GetMoreWhen::kRowMostlyShown)
    return ObjectListCore::getMoreRowShown(scrollView, row);
  // With content 1000 high and a frame of 400, the offset must reach 600. Content of 300 would
  // pass the first test at offset 0 (0 >= -100), so the second keeps short lists from asking.
  double content = scrollView.contentSize().height, frame = scrollView.frame().height();
  return scrollView.contentOffset().y >= content - frame && content > frame;
}

// ---- Scrolling ----

void ZEListScreen::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (pictures_) pictures_->scrollViewWillBeginDragging();
}

void ZEListScreen::scrollViewWillBeginDecelerating(ui::ScrollView&) {
  if (pictures_) pictures_->scrollViewWillBeginDecelerating();
}

void ZEListScreen::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
  if (pictures_) pictures_->scrollViewDidEndDragging(decelerate);
}

void ZEListScreen::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (pictures_) pictures_->scrollViewDidEndDecelerating();
  std::size_t list = listOf(scrollView);
  const auto& row = getMoreRow(list);
  // A row that exists but isn't in a view hierarchy can't have been scrolled to, so it asks for
  // nothing.
  if (!row || !row->superview() || !canGetMore(list)) return;
  if (!getMoreRowInView(scrollView, *row)) return;
  // The spinner starts before the request: if getMore() were answered at once, endLoading() would
  // stop it, and the reverse order would leave it turning.
  row->startLoading(true);
  getMore(list);
}

// ---- Pictures ----

void ZEListScreen::setPictureLoader(std::shared_ptr<TablePictureLoader> loader) {
  // The old loader is cancelled before it is let go, since others may still hold it; passing null
  // leaves the screen without one.
  if (pictures_) pictures_->cancel();
  pictures_ = std::move(loader);
}
