/*
 * Lays out rows from counts and heights that reloadDataNow caches from the data source, so
 * scrolling does not ask for them again. Each layout pass works out which rows fall in the visible
 * band, gives back the cells that left it, then places the missing ones. visibleCells_ records the
 * placed cells and existCells_ the handed-out ones, both looked up by index path. Cells that were
 * given back wait in a pool, which a deferred checkExist empties. Touches travel the other way: a
 * cell finds the table through its superview, and the table passes the cell's index path to the
 * data source.
 */
#include "frame/ZECustomTableView.h"

#include <algorithm>
#include <cmath>

#include "frame/ZELoadingAnimationView.h"
#include "layout/Uniview.h"
#include "layout/UniviewValue.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageView.h"

TAVELO_REGISTER_CLASS(CustomTableViewCell);
TAVELO_REGISTER_CLASS(ZECustomCell);
TAVELO_REGISTER_CLASS(ZECustomGetMoreCell);
TAVELO_REGISTER_CLASS(ZECustomFooterCell);

namespace {

// Tags for deferred calls. The first lets scheduleCheckExist cancel its own pending call without
// cancelling a pending reload.
constexpr const char* kCheckExist = "checkExist";
constexpr const char* kReloadData = "reloadData";

// Switches view animations off (or on) for a scope and puts them back as they were.
class AnimationsScope {
 public:
  // Scopes nest: a layout pass switches animations off, cellForRowAtIndexPath switches them on
  // inside it, and each destructor restores the state its own scope found.
  explicit AnimationsScope(bool enabled) : was_(ui::Animation::areEnabled()) {
    ui::Animation::setEnabled(enabled);
  }
  ~AnimationsScope() { ui::Animation::setEnabled(was_); }
  AnimationsScope(const AnimationsScope&) = delete;
  AnimationsScope& operator=(const AnimationsScope&) = delete;

 private:
  bool was_;
};

}  // namespace

// ---- Cells ----

CustomTableViewCell::CustomTableViewCell(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)) {}

CustomTableViewCellRef CustomTableViewCell::cellNamed(const std::string& className,
                                                      std::string reuseIdentifier) {
  auto cell = base::ClassRegistry::createAs<CustomTableViewCell>(className);
  if (cell) cell->setReuseIdentifier(std::move(reuseIdentifier));
  return cell;
}

ZECustomCell::ZECustomCell(std::string reuseIdentifier)
    : CustomTableViewCell(std::move(reuseIdentifier)), uniview_(std::make_shared<Uniview>()) {
  uniview_->setOpaque(true);
  addSubview(uniview_);
}

// A null info is replaced by an empty dictionary, so the same setters run on a reused cell either
// way.
void ZECustomCell::setCellInfo(const base::DictionaryRef& info, bool) {
  static const base::Dictionary kEmpty(false);
  const base::Dictionary& d = info ? *info : kEmpty;
  gfx::Size size = UniviewValue::size(d, "size");
  uniview_->setFrame({0, 0, size.width, size.height});
  uniview_->setCellElements(d.get("elements"));
  uniview_->setUniviewInfo(d.get("univiewInfo"));
  downloadUrls_ = d.get("r");
  // A touch that began on the old content must not select the row the cell shows now.
  touchDown_ = false;
}

// Null once the cell has been taken out of the table, so callers test it each time.
ZECustomTableView* ZECustomCell::table() const { return dynamic_cast<ZECustomTableView*>(superview()); }

void ZECustomCell::unpress() {
  setBackgroundColor(gfx::Color::clear());
  uniview_->setHighLigthed(false);
}

void ZECustomCell::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
  touchDown_ = true;
  if (auto* t = table()) t->doSelectionStatus(*this);
  if (supportHighLighted_) {
    uniview_->setHighLigthed(true);
    setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.1));
  } else {
    setBackgroundColor(gfx::Color::clear());
  }
  CustomTableViewCell::touchesBegan(touches, event);
}

// Any move gives up the tap: touchesEnded then finds touchDown_ false and selects nothing.
void ZECustomCell::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
  unpress();
  touchDown_ = false;
  CustomTableViewCell::touchesMoved(touches, event);
}

void ZECustomCell::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
  unpress();
  if (auto* t = table()) t->didUnselectionStatus(*this);
  touchDown_ = false;
  CustomTableViewCell::touchesCancelled(touches, event);
}

void ZECustomCell::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
  unpress();
  // Copied because the flag is cleared before the base handling runs.
  bool tapped = touchDown_;
  touchDown_ = false;
  // The table's own handling first (it ends a drag), then the selection.
  auto self = ref();
  // self keeps the cell alive through these calls, since handling a touch may lead to a reload
  // that drops the table's references. The table is looked up only afterwards, because the cell
  // may have been removed by then.
  CustomTableViewCell::touchesEnded(touches, event);
  if (auto* t = table(); t && tapped) t->didSelectRows(*this);
}

ZECustomGetMoreCell::ZECustomGetMoreCell(std::string reuseIdentifier)
    : CustomTableViewCell(std::move(reuseIdentifier)) {}

// The loading view is made on the first call and reused after that, so repeated calls do not stack
// views.
void ZECustomGetMoreCell::startLoading(bool loading) {
  if (!loadingView_) {
    loadingView_ = std::make_shared<ZELoadingAnimationView>(gfx::Rect(100, 0, 120, 65));
    loadingView_->setCenter({160, 33});
    addSubview(loadingView_);
  }
  loadingView_->startLoading(loading);
}

ZECustomFooterCell::ZECustomFooterCell(std::string reuseIdentifier)
    : CustomTableViewCell(std::move(reuseIdentifier)) {
  auto mark = std::make_shared<ui::ImageView>(ui::BundleImages::named("icon_global_content_end.png"));
  mark->setCenter({160, 32.5});
  addSubview(mark);
}

// ---- Table ----

ZECustomTableView::ZECustomTableView(const gfx::Rect& frame) : ui::ScrollView(frame) { setBounces(true); }

// Without a tag, this drops both the pending reloads and the pending pool check.
ZECustomTableView::~ZECustomTableView() { base::RunLoop::current().cancelCalls(this); }

// Deferred calls capture this weak pointer, so a queued call neither keeps the table alive nor
// runs on one that is gone.
std::weak_ptr<ZECustomTableView> ZECustomTableView::weakSelf() {
  return std::static_pointer_cast<ZECustomTableView>(ref());
}

void ZECustomTableView::reloadData() {
  auto weak = weakSelf();
  base::RunLoop::current().callLater(
      this, 0,
      [weak] {
        if (auto table = weak.lock()) table->reloadDataNow();
      },
      kReloadData);
}

// The record must already be out of visibleCells_ and held by the caller, or the reference would
// die with the list entry. The data source is told last, when the cell has no superview and, if it
// has a reuse identifier, is in the pool.
void ZECustomTableView::revoke(const CustomTableCellAndMultiIndexPath& record) {
  record.cell->removeFromSuperview();
  addIntoReuse(record.cell);
  if (dataSource_) dataSource_->cellRevoked(*this, record.cell, record.indexPath);
}

// Old cells go to the pool before the layout pass, so the data source can dequeue them for the new
// rows. Negative counts become 0 and heights lose their fraction, so 44.7 is stored as 44. Without
// a data source the table ends up with no rows.
void ZECustomTableView::reloadDataNow() {
  sections_ = 0;
  rows_.clear();
  rowsHeight_.clear();
  auto placed = std::move(visibleCells_);
  visibleCells_.clear();
  for (const auto& record : placed) revoke(record);
  // Forgetting the handed-out cells makes the pass ask the data source again, even for index paths
  // it had before.
  existCells_.clear();
  if (dataSource_) {
    sections_ = std::max(0, dataSource_->numberOfSectionsInTableView(*this));
    for (int s = 0; s < sections_; ++s) {
      int rows = std::max(0, dataSource_->numberOfRowsInSection(*this, s));
      rows_.push_back(rows);
      std::vector<int> heights;
      heights.reserve(static_cast<std::size_t>(rows));
      for (int r = 0; r < rows; ++r)
        heights.push_back(static_cast<int>(dataSource_->heightForRowAtIndexPath(*this, {s, r})));
      rowsHeight_.push_back(std::move(heights));
    }
  }
  updateTableView();
}

// Whole points, and the layout pass writes the result back: a header 50.6 high becomes 50 high.
int ZECustomTableView::headerHeight() const {
  return header_ ? static_cast<int>(header_->frame().height()) : 0;
}

int ZECustomTableView::contentHeight() const {
  int sum = 0;
  for (const auto& section : rowsHeight_)
    for (int h : section) sum += h;
  return std::max(0, sum);
}

// A pass sets the content size, which can move the offset. inPass_ keeps such a change from
// starting a pass inside the running one, and didScroll is not called for it.
void ZECustomTableView::contentOffsetDidChange() {
  if (inPass_) return;
  updateTableView();
  didScroll();
}

void ZECustomTableView::scheduleCheckExist() {
  auto& loop = base::RunLoop::current();
  // Cancelling first leaves at most one check pending, however many cells are handed out in this
  // turn.
  loop.cancelCalls(this, kCheckExist);
  auto weak = weakSelf();
  // Only in the default mode: while a finger drags the rows, the pool stays.
  loop.callLater(
      this, 0,
      [weak] {
        if (auto table = weak.lock()) table->checkExist();
      },
      kCheckExist, base::RunLoop::CallModes::DefaultOnly);
}

void ZECustomTableView::updateTableView() {
  AnimationsScope off(false);
  inPass_ = true;
  int H = headerHeight();
  auto offset = contentOffset();
  // top and bottom are measured from below the header. With a header of 50, an offset of 100 and a
  // frame height of 400, the band runs from 50 to 450.
  int top = static_cast<int>(offset.y - H);
  int bottom = static_cast<int>(offset.y + frame().height() - H);
  std::vector<ui::IndexPath> band;
  int y = offsetY_;
  for (int s = 0; s < sections_; ++s) {
    for (int r = 0; r < rows_[s]; ++r) {
      int h = rowsHeight_[s][r];
      // In that band, a row from 0 to 50 counts because it touches the top edge, while a row
      // starting at 450 does not.
      if (y + h >= top && y < bottom) band.push_back({s, r});
      y += h;
    }
  }
  auto inBand = [&](ui::IndexPath p) { return std::find(band.begin(), band.end(), p) != band.end(); };
  // Leaving rows give their cells back before entering rows ask for cells.
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    if (inBand(it->indexPath)) {
      ++it;
      continue;
    }
    // Copied because the erase destroys the list entry, while revoke still needs the cell. With
    // the record gone from existCells_ too, the row is asked for afresh when it comes back.
    auto record = *it;
    it = visibleCells_.erase(it);
    std::erase(existCells_, record);
    revoke(record);
  }
  scheduleCheckExist();
  int x = static_cast<int>(offset.x + offsetX_);
  double width = frame().width();
  y = offsetY_;
  for (int s = 0; s < sections_; ++s) {
    for (int r = 0; r < rows_[s]; ++r) {
      int h = rowsHeight_[s][r];
      if (y >= bottom) {
        // The rest of the section starts below the band.
        for (int rest = r; rest < rows_[s]; ++rest) y += rowsHeight_[s][rest];
        break;
      }
      ui::IndexPath p{s, r};
      if (inBand(p)) {
        auto placed = std::find(visibleCells_.begin(), visibleCells_.end(), p);
        if (placed == visibleCells_.end()) {
          // A null cell leaves the row's space empty. No record is made, so the next pass asks for
          // it again.
          if (auto cell = cellForRowAtIndexPath(p)) {
            // A cell from the pool may have been hidden during its earlier use.
            cell->setHidden(false);
            cell->setFrame(
                {static_cast<double>(x), static_cast<double>(y + H), width, static_cast<double>(h)});
            insertSubview(cell, 0);
            visibleCells_.push_back({p, cell});
          }
        } else {
          placed->cell->setFrame(
              {static_cast<double>(x), static_cast<double>(y + H), width, static_cast<double>(h)});
        }
      }
      y += h;
    }
  }
  int content = contentHeight();
  // The header and footer are added and sent to the back on every pass, so the rows lie over them.
  if (header_) {
    addSubview(header_);
    sendSubviewToBack(header_.get());
    header_->setFrame({0, 0, width, static_cast<double>(H)});
  }
  double footerHeight = 0;
  if (footer_) {
    addSubview(footer_);
    sendSubviewToBack(footer_.get());
    footerHeight = footer_->frame().height();
    footer_->setFrame({0, static_cast<double>(H + content), width, footerHeight});
  }
  // With a header of 50, ten rows of 44 and a footer of 30, the footer starts at 490 and the
  // content is 520 high. inPass_ is still set here, so an offset change caused by the new size
  // starts no second pass.
  setContentSize({std::trunc(width), H + content + footerHeight});
  inPass_ = false;
}

// A cell handed out before is returned again without asking the data source. A caller outside a
// layout pass should keep the result, because the check scheduled below forgets a cell that only
// its record holds.
CustomTableViewCellRef ZECustomTableView::cellForRowAtIndexPath(ui::IndexPath indexPath) {
  auto known = std::find(existCells_.begin(), existCells_.end(), indexPath);
  if (known != existCells_.end()) return known->cell;
  CustomTableViewCellRef cell;
  {
    // The layout pass has animations off; the data source builds its cell with them on.
    AnimationsScope on(true);
    if (dataSource_) cell = dataSource_->cellForRowAtIndexPath(*this, indexPath);
  }
  if (!cell) return nullptr;
  existCells_.push_back({indexPath, cell});
  scheduleCheckExist();
  return cell;
}

// The cell leaves the pool, so it cannot be given to two rows. It comes back with its old content,
// which the data source must replace.
CustomTableViewCellRef ZECustomTableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto it = std::find_if(resuleable_.begin(), resuleable_.end(),
                         [&](const CustomTableViewCellRef& c) { return c->reuseIdentifier() == identifier; });
  if (it == resuleable_.end()) return nullptr;
  auto cell = *it;
  resuleable_.erase(it);
  return cell;
}

// Animations are cancelled even for a cell without an identifier, which is not pooled. The search
// keeps a cell from entering twice, which would let two rows receive the same one.
void ZECustomTableView::addIntoReuse(const CustomTableViewCellRef& cell) {
  cell->cancelAnimations();
  if (cell->reuseIdentifier().empty()) return;
  if (std::find(resuleable_.begin(), resuleable_.end(), cell) == resuleable_.end())
    resuleable_.push_back(cell);
}

void ZECustomTableView::checkExist() {
  // The pool goes first because its references count too. A placed cell is also held by
  // visibleCells_, so its count is above one and its record stays.
  resuleable_.clear();
  // A handed-out cell that only its record holds is gone for good.
  std::erase_if(existCells_,
                [](const CustomTableCellAndMultiIndexPath& r) { return r.cell.use_count() == 1; });
}

// Compares by address. A cell whose record is gone gives no path, so data source calls that take
// an optional path must handle an empty one.
std::optional<ui::IndexPath> ZECustomTableView::indexPathForCell(const CustomTableViewCell& cell) const {
  for (const auto& r : existCells_)
    if (r.cell.get() == &cell) return r.indexPath;
  return std::nullopt;
}

// In the order the cells were placed, not in row order: if rows 3 and 4 are placed and row 2
// scrolls in, the result is 3, 4, 2.
std::vector<CustomTableViewCellRef> ZECustomTableView::visibleCells() const {
  std::vector<CustomTableViewCellRef> out;
  for (const auto& r : visibleCells_) out.push_back(r.cell);
  return out;
}

std::vector<ui::IndexPath> ZECustomTableView::visibleIndexPath() const {
  std::vector<ui::IndexPath> out;
  for (const auto& r : visibleCells_) out.push_back(r.indexPath);
  return out;
}

int ZECustomTableView::numberOfSectionsInColumn(int) const { return sections_; }

int ZECustomTableView::numberOfRowsInColumn(int, int section) const {
  return section >= 0 && section < sections_ ? rows_[section] : 0;
}

int ZECustomTableView::heightForIndexPath(ui::IndexPath p) const {
  if (p.section < 0 || p.section >= sections_ || p.row < 0 || p.row >= rows_[p.section]) return 0;
  return rowsHeight_[p.section][p.row];
}

// In content coordinates. With no offsets, a header of 50 and rows of 44 and 60, the second row
// starts at 94 and is 60 high. A row past the end of its section gets the position after the last
// row and height 0.
gfx::Rect ZECustomTableView::rectForRowAtIndexPath(ui::IndexPath p) const {
  int y = offsetY_ + headerHeight();
  for (int s = 0; s < std::min(p.section, sections_); ++s)
    for (int h : rowsHeight_[s]) y += h;
  if (p.section >= 0 && p.section < sections_)
    for (int r = 0; r < std::min(p.row, rows_[p.section]); ++r) y += rowsHeight_[p.section][r];
  return {static_cast<double>(offsetX_), static_cast<double>(y), frame().width(),
          static_cast<double>(heightForIndexPath(p))};
}

void ZECustomTableView::setHeightForIndexPath(ui::IndexPath p, int height) {
  int old = heightForIndexPath(p);
  // The range is tested here as well because heightForIndexPath gives 0 both for a missing row and
  // for a row of no height.
  if (old == height || p.section < 0 || p.section >= sections_ || p.row < 0 || p.row >= rows_[p.section])
    return;
  // Stored before the animation, because rectForRowAtIndexPath reads the stored heights to place
  // the rows below.
  rowsHeight_[p.section][p.row] = height;
  int growth = height - old;
  ui::Animation::animate(kHeightAnimationSeconds, [&] {
    for (const auto& r : visibleCells_) r.cell->setFrame(rectForRowAtIndexPath(r.indexPath));
    if (footer_) {
      auto f = footer_->frame();
      footer_->setFrame({f.x(), f.y() + growth, f.width(), f.height()});
    }
  });
  auto size = contentSize();
  setContentSize({size.width, size.height + growth});
}

void ZECustomTableView::relaodHeightAtIndexPath(std::optional<ui::IndexPath> indexPath, int height,
                                                int animationType) {
  if (!indexPath) return;
  ui::IndexPath p = *indexPath;
  if (p.section < 0 || p.section >= sections_ || p.row < 0 || p.row >= rows_[p.section]) return;
  int old = rowsHeight_[p.section][p.row];
  if (old == height) return;
  int growth = height - old;
  ui::Animation::begin(kReloadHeightAnimationID);
  ui::Animation::setDuration(kHeightAnimationSeconds);
  ui::Animation::setDelegate(std::static_pointer_cast<ZECustomTableView>(ref()));
  rowsHeight_[p.section][p.row] = height;
  double newContent = contentSize().height + growth;
  // A copy, because setContentOffset can start a layout pass that changes visibleCells_ during the
  // loop.
  auto placed = visibleCells_;
  for (const auto& r : placed) {
    auto rect = rectForRowAtIndexPath(r.indexPath);
    r.cell->setFrame(rect);
    // Only the resized row can cause scrolling, so a row that is not placed changes height without
    // moving the offset.
    if (!(r.indexPath == p)) continue;
    // The row in the superview's space.
    double converted = rect.y() - contentOffset().y + frame().y();
    int g = 0;
    if (animationType == 1) {
      // With a frame at y 0 that is 400 high, a row at 300 that is 100 high has its middle at 350.
      // g is 200 - 350 = -150, and the offset grows by 150.
      g = static_cast<int>(frame().height() / 2 - (converted + rect.height() / 2));
    } else if (animationType == 0 && converted < 0) {
      g = static_cast<int>(-converted);
    }
    if (g != 0) {
      // Keeps the offset within the new content: content of 1000 in a frame of 400 allows at most
      // 600. When the content is shorter than the frame, the lower limit of 0 wins.
      double y = std::min(contentOffset().y - g, newContent - frame().height());
      setContentOffset({contentOffset().x, std::max(0.0, y)});
    }
  }
  ui::Animation::commit();
  if (footer_) {
    auto f = footer_->frame();
    footer_->setFrame({f.x(), f.y() + growth, f.width(), f.height()});
  }
  setContentSize({contentSize().width, newContent});
}

// The height change may have moved rows into or out of the band, so a full pass follows once the
// animation stops.
void ZECustomTableView::animationDidStop(const std::string& name, bool, const std::any&) {
  if (name == kReloadHeightAnimationID) updateTableView();
}

// Takes the cells back and reads the heights again, but not the row counts, so added or removed
// rows need reloadData. The layout pass then asks for new cells for the rows still in the band.
void ZECustomTableView::reloadRowsAtIndexPaths(const std::vector<ui::IndexPath>& indexPaths) {
  for (const auto& p : indexPaths) {
    auto known = std::find(existCells_.begin(), existCells_.end(), p);
    if (known != existCells_.end()) {
      auto record = *known;
      existCells_.erase(known);
      std::erase(visibleCells_, record);
      revoke(record);
    }
    if (dataSource_ && p.section >= 0 && p.section < sections_ && p.row >= 0 && p.row < rows_[p.section])
      rowsHeight_[p.section][p.row] = static_cast<int>(dataSource_->heightForRowAtIndexPath(*this, p));
  }
  updateTableView();
}

// Setting the same view again does nothing, so after changing the header's own height call
// updateTableView instead. Null removes the header.
void ZECustomTableView::setTableHeaderView(ui::ViewRef view) {
  if (view == header_) return;
  if (header_) header_->removeFromSuperview();
  header_ = std::move(view);
  updateTableView();
}

void ZECustomTableView::setTableFooterView(ui::ViewRef view) {
  if (view == footer_) return;
  if (footer_) footer_->removeFromSuperview();
  footer_ = std::move(view);
  updateTableView();
}

void ZECustomTableView::doSelectionStatus(CustomTableViewCell& cell) {
  if (dataSource_) dataSource_->selectionStatus(*this, true, indexPathForCell(cell));
}

void ZECustomTableView::didUnselectionStatus(CustomTableViewCell& cell) {
  if (dataSource_) dataSource_->selectionStatus(*this, false, indexPathForCell(cell));
}

void ZECustomTableView::didSelectRows(CustomTableViewCell& cell) {
  // Looked up before the callbacks, since the data source may reload in the first one and the cell
  // would then have no record.
  auto path = indexPathForCell(cell);
  if (!dataSource_) return;
  dataSource_->selectionStatus(*this, false, path);
  dataSource_->didSelectRowAtIndexPath(*this, path);
}

// reloadData only queues the rebuild, so rowDidDeleted runs while the table still has its old rows
// and counts. The path is taken once, before the deletion, and both callbacks get the same one.
void ZECustomTableView::deleteCell(CustomTableViewCell& cell) {
  auto path = indexPathForCell(cell);
  if (dataSource_) dataSource_->deleteRowAtIndexPath(*this, path);
  reloadData();
  if (dataSource_) dataSource_->rowDidDeleted(*this, path);
}
