/*
 * Lays out headers, rows and footers in one scrolling column and makes cells for just the rows in
 * sight. computeGeometry() asks the data source and delegate for counts and heights and fills
 * sections_; tile() compares those positions with the bounds, hands cells that left to the reuse
 * lists and makes cells for rows that entered. Tiling waits for the first reloadData(), which
 * layoutSubviews() runs once there is a data source. With an estimated row height, real heights
 * are asked for as rows come near, and what lies below is shifted.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/base/WeakCallback.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

namespace ui {

namespace {

// The index titles in a column, centred on the bar's height.
class SectionIndexBar : public View {
 public:
  explicit SectionIndexBar(TableView& table) : table_(table) { setBackgroundColor(gfx::Color::clear()); }

  void setTitles(std::vector<std::string> titles) {
    // tile() passes the titles on each run, so an unchanged list must not cause a redraw.
    if (titles == titles_) return;
    titles_ = std::move(titles);
    setNeedsDisplay();
  }
  double rowHeight() const {
    if (titles_.empty()) return 0;
    // Titles get 16 points each until they no longer fit: 26 titles take 16 each on a bar 480
    // high, leaving top() at 32, but 10 each on one 260 high.
    return std::min(16.0, bounds().height() / static_cast<double>(titles_.size()));
  }
  double top() const { return (bounds().height() - rowHeight() * static_cast<double>(titles_.size())) / 2; }

  void draw(gfx::Canvas& canvas, const gfx::Rect&) override {
    double h = rowHeight();
    Label label;
    label.setFont(gfx::Font::boldSystemFont(std::min(12.0, h * 0.8)));
    label.setTextColor(gfx::Color::hex(0x666666));
    label.setTextAlignment(TextAlignment::Center);
    for (std::size_t i = 0; i < titles_.size(); ++i) {
      gfx::Rect row{0, top() + h * static_cast<double>(i), bounds().width(), h};
      label.setFrame(row);
      label.setText(titles_[i]);
      canvas.save();
      // The label draws in its own bounds, so the canvas is moved to the row and put back for the
      // next title.
      canvas.translate(row.x(), row.y());
      label.draw(canvas, label.bounds());
      canvas.restore();
    }
  }

  void touchesBegan(const TouchSet& touches, const Event&) override { follow(touches); }
  void touchesMoved(const TouchSet& touches, const Event&) override { follow(touches); }
  void touchesEnded(const TouchSet& touches, const Event&) override { follow(touches); }
  void touchesCancelled(const TouchSet&, const Event&) override {}

 private:
  void follow(const TouchSet& touches) {
    double h = rowHeight();
    // Without titles the row height is 0, which would mean a division by zero and an upper bound
    // of -1 for clamp().
    if (touches.empty() || h <= 0) return;
    double y = touches.front()->locationInView(this).y - top();
    // With 26 rows of 16 points, a touch at 40 gives index 2; one above or below the column gives
    // the first or the last title.
    int index = std::clamp(static_cast<int>(y / h), 0, static_cast<int>(titles_.size()) - 1);
    table_.scrollToSectionIndexTitle(index);
  }

  // A plain reference: the table holds this bar in sectionIndex_, and the bar must not handle
  // touches once its table is gone.
  TableView& table_;
  std::vector<std::string> titles_;
};

}  // namespace

TableView::TableView(const gfx::Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  setBackgroundColor(style == TableViewStyle::Grouped ? gfx::Color::hex(0xEFEFF4) : gfx::Color::white());
}

TableView::~TableView() = default;

base::ScopedObservation wiring(const std::shared_ptr<TableView>& table, TableViewDataSource* dataSource,
                               TableViewDelegate* delegate) {
  if (!table) return {};
  if (dataSource) table->setDataSource(dataSource);
  if (delegate) table->setTableDelegate(delegate);
  // Holds the table weakly, so the observation does not keep it alive.
  return base::ScopedObservation([weak = std::weak_ptr<TableView>(table), dataSource, delegate] {
    auto live = weak.lock();
    if (!live) return;
    // Cleared only while the table still points at the same object; a source or delegate set since
    // then stays.
    if (dataSource && live->dataSource() == dataSource) live->setDataSource(nullptr);
    if (delegate && live->tableDelegate() == delegate) live->setTableDelegate(nullptr);
  });
}

void TableView::setTableDelegate(TableViewDelegate* delegate) {
  // One object serves as both the table's and the scroll view's delegate, so the two pointers are
  // changed together.
  tableDelegate_ = delegate;
  setDelegate(delegate);
}

void TableView::setTableHeaderView(ViewRef view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  // A different header moves all that lies below it. Before the first load there is nothing to
  // move, and computeGeometry() will find the view later.
  if (loaded_) reloadData();
}

void TableView::setTableFooterView(ViewRef view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  if (loaded_) reloadData();
}

// Walks down the table with y as the running edge: header view, then each section's header, rows
// and footer, then the footer view. Where y ends is the content height. Selection and cells are
// not touched, so callers that keep cells must set their frames again.
void TableView::computeGeometry() {
  sections_.clear();
  double y = 0;
  double w = bounds().width();
  if (tableHeaderView_) {
    auto f = tableHeaderView_->frame();
    tableHeaderView_->setFrame({0, 0, w, f.height()});
    y += f.height();
  }
  int count = dataSource_ ? std::max(0, dataSource_->numberOfSections(*this)) : 0;
  bool grouped = style_ == TableViewStyle::Grouped;
  for (int s = 0; s < count; ++s) {
    Section sec;
    double hh = tableDelegate_ ? tableDelegate_->heightForHeader(*this, s) : -1;
    if (hh < 0) {
      // A negative height leaves the choice to the table. viewForHeader() is called here just to
      // learn whether there is a view; placeHeaders() asks again for the one it shows, so a
      // delegate must expect more than one call.
      bool titled = dataSource_->titleForHeader(*this, s).has_value() ||
                    (tableDelegate_ && tableDelegate_->viewForHeader(*this, s));
      hh = titled ? (grouped ? 45 : 22) : (grouped ? 10 : 0);
    }
    sec.headerY = y;
    sec.headerHeight = hh;
    y += hh;
    int rows = std::max(0, dataSource_->numberOfRows(*this, s));
    sec.rowY.reserve(static_cast<std::size_t>(rows));
    sec.rowHeight.reserve(static_cast<std::size_t>(rows));
    // Without a delegate each row is rowHeight_ high anyway, so there is nothing to estimate.
    bool estimate = estimatedRowHeight_ > 0 && tableDelegate_;
    sec.estimated.assign(static_cast<std::size_t>(rows), estimate);
    for (int r = 0; r < rows; ++r) {
      double h = estimate         ? estimatedRowHeight_
                 : tableDelegate_ ? tableDelegate_->heightForRow(*this, {s, r})
                                  : -1;
      if (h < 0) h = rowHeight_;
      sec.rowY.push_back(y);
      sec.rowHeight.push_back(h);
      y += h;
    }
    double fh = tableDelegate_ ? tableDelegate_->heightForFooter(*this, s) : -1;
    if (fh < 0)
      fh = dataSource_->titleForFooter(*this, s).has_value() ? (grouped ? 30 : 22) : (grouped ? 10 : 0);
    sec.footerY = y;
    sec.footerHeight = fh;
    y += fh;
    sections_.push_back(std::move(sec));
  }
  if (tableFooterView_) {
    auto f = tableFooterView_->frame();
    tableFooterView_->setFrame({0, y, w, f.height()});
    y += f.height();
  }
  setContentSize({w, y});
  // What is in sight has its real heights, so that cells are placed where they stay.
  measureRowsTo(bounds().y() + bounds().height());
}

// Replaces one row's estimate by its real height and shifts what comes after. With rows of 44
// estimated at 0, 44 and 88, a first row of 60 gives a delta of 16: the others move to 60 and 104,
// and the content grows by 16.
void TableView::measureRow(int section, int row) {
  auto& sec = sections_[static_cast<std::size_t>(section)];
  auto r = static_cast<std::size_t>(row);
  if (!sec.estimated[r]) return;
  // Cleared before the delegate is asked, so a row is measured at most once until the geometry is
  // computed again.
  sec.estimated[r] = false;
  double h = tableDelegate_ ? tableDelegate_->heightForRow(*this, {section, row}) : -1;
  if (h < 0) h = rowHeight_;
  double delta = h - sec.rowHeight[r];
  sec.rowHeight[r] = h;
  if (delta == 0) return;
  for (std::size_t i = r + 1; i < sec.rowY.size(); ++i) sec.rowY[i] += delta;
  sec.footerY += delta;
  for (std::size_t s = static_cast<std::size_t>(section) + 1; s < sections_.size(); ++s) {
    auto& after = sections_[s];
    after.headerY += delta;
    for (double& y : after.rowY) y += delta;
    after.footerY += delta;
  }
  if (tableFooterView_) {
    auto f = tableFooterView_->frame();
    tableFooterView_->setFrame({f.x(), f.y() + delta, f.width(), f.height()});
  }
  setContentSize({contentSize().width, contentSize().height + delta});
}

void TableView::measureRowsTo(double bottom) {
  if (estimatedRowHeight_ <= 0) return;
  for (int s = 0; s < numberOfSections(); ++s) {
    const auto& sec = sections_[static_cast<std::size_t>(s)];
    if (sec.headerY >= bottom) return;
    // rowY is read afresh each round because measuring a row moves the ones after it. Tall rows
    // thus end the loop early, and short ones draw more rows in.
    for (int r = 0; r < static_cast<int>(sec.rowY.size()) && sec.rowY[static_cast<std::size_t>(r)] < bottom;
         ++r)
      measureRow(s, r);
  }
}

void TableView::measureRowsThrough(IndexPath p) {
  // The rows above matter as much as the row itself, since their heights decide where it lies.
  // Going to row 1000 of the first section therefore measures up to 1001 rows.
  if (estimatedRowHeight_ <= 0 || p.row < 0 || p.row >= numberOfRows(p.section)) return;
  for (int s = 0; s <= p.section; ++s)
    for (int r = 0, n = s < p.section ? numberOfRows(s) : p.row + 1; r < n; ++r) measureRow(s, r);
}

int TableView::numberOfRows(int section) const {
  // Counts come from the last geometry pass, not from the data source; remapVisible() relies on
  // that to compare old with new. An unknown section has 0 rows, which lets callers use this as
  // their range check.
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[section].rowY.size());
}

gfx::Rect TableView::rectForRow(IndexPath p) const {
  // An empty rectangle stands for a row that is not there; tile(), reloadData(), selectRow() and
  // scrollToRow() test for it.
  if (p.row < 0 || p.row >= numberOfRows(p.section)) return {};
  const auto& s = sections_[p.section];
  return {0, s.rowY[p.row], bounds().width(), s.rowHeight[p.row]};
}

gfx::Rect TableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  return {0, sections_[section].headerY, bounds().width(), sections_[section].headerHeight};
}

gfx::Rect TableView::rectForFooterInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  return {0, sections_[section].footerY, bounds().width(), sections_[section].footerHeight};
}

gfx::Rect TableView::rectForSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const auto& s = sections_[section];
  return {0, s.headerY, bounds().width(), s.footerY + s.footerHeight - s.headerY};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point point) const {
  for (int s = 0; s < numberOfSections(); ++s) {
    const auto& sec = sections_[s];
    // Finds the first row that starts below the point; the one before it is the candidate. With
    // rows at 22, 66 and 110, a point at 70 finds the third and steps back to row 1.
    auto it = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), point.y);
    if (it == sec.rowY.begin()) continue;
    int r = static_cast<int>(it - sec.rowY.begin()) - 1;
    // The candidate may end above the point, as when the point lies in the section's footer or in
    // a later section.
    if (point.y < sec.rowY[r] + sec.rowHeight[r] && point.x >= 0 && point.x < bounds().width())
      return IndexPath{s, r};
  }
  return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  for (const auto& [path, c] : visible_) {
    if (c.get() == &cell) return path;
  }
  return std::nullopt;
}

void TableView::enqueue(const TableViewCellRef& cell) {
  cell->removeFromSuperview();
  // A cell without an identifier could not be asked for again, so it is just taken out of the
  // view.
  if (!cell->reuseIdentifier().empty()) reuse_[cell->reuseIdentifier()].push_back(cell);
}

TableViewCellRef TableView::dequeueReusableCell(const std::string& identifier) {
  auto it = reuse_.find(identifier);
  if (it == reuse_.end() || it->second.empty()) return nullptr;
  auto cell = it->second.back();
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

std::size_t TableView::reuseQueueSize(const std::string& identifier) const {
  auto it = reuse_.find(identifier);
  return it == reuse_.end() ? 0 : it->second.size();
}

TableViewCellRef TableView::makeCell(IndexPath p) {
  auto cell = dataSource_ ? dataSource_->cellForRow(*this, p) : nullptr;
  if (!cell) cell = std::make_shared<TableViewCell>();  // a source that gives none gets a blank row
  cell->setFrame(rectForRow(p));
  cell->setSelected(selected_ && *selected_ == p);
  // A reused cell may have been faded to 0 by remapVisible().
  cell->setAlpha(1);
  // Called after the frame, selection and alpha are set, so what the delegate changes on the cell
  // is not overwritten here.
  if (tableDelegate_) tableDelegate_->willDisplayCell(*this, *cell, p);
  // Index 0 puts the cell behind the headers and the index bar.
  insertSubview(cell, 0);
  cell->layoutIfNeeded();
  return cell;
}

void TableView::tile() {
  if (!loaded_) return;
  // Comes first because measuring moves rows, and both loops below depend on settled positions.
  measureRowsTo(bounds().y() + bounds().height());
  gfx::Rect visible = bounds();
  double top = visible.y(), bottom = visible.y() + visible.height();
  // Out: cells whose rows left the visible band.
  for (auto it = visible_.begin(); it != visible_.end();) {
    auto r = rectForRow(it->first);
    // The empty test also removes cells whose row no longer exists.
    if (r.isEmpty() || r.y() + r.height() <= top || r.y() >= bottom) {
      enqueue(it->second);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  // In: rows that entered it.
  for (int s = 0; s < numberOfSections(); ++s) {
    const auto& sec = sections_[s];
    for (int r = 0; r < static_cast<int>(sec.rowY.size()); ++r) {
      double y = sec.rowY[r], h = sec.rowHeight[r];
      if (y >= bottom) break;
      // Rows with no height get no cell, matching the test that would take them out above.
      if (y + h <= top || h <= 0) continue;
      IndexPath p{s, r};
      if (!visible_.count(p)) visible_[p] = makeCell(p);
    }
  }
  // The order counts: placeHeaders() adds its views on top, and the index bar must then go above
  // them.
  placeHeaders(visible);
  placeSectionIndex(visible);
}

void TableView::placeSectionIndex(const gfx::Rect& visible) {
  auto titles = sectionIndexTitles();
  // The titles are asked for on each pass, so a source that stops giving them loses the bar at the
  // next one.
  if (titles.empty()) {
    if (sectionIndex_) sectionIndex_->removeFromSuperview();
    sectionIndex_.reset();
    return;
  }
  if (!sectionIndex_) sectionIndex_ = std::make_shared<SectionIndexBar>(*this);
  static_cast<SectionIndexBar&>(*sectionIndex_).setTitles(std::move(titles));
  // Stays at the right edge of what is seen, above the rows and headers.
  sectionIndex_->setFrame(
      {visible.width() - kSectionIndexWidth, visible.y(), kSectionIndexWidth, visible.height()});
  if (sectionIndex_->superview() != this) addSubview(sectionIndex_);
  bringSubviewToFront(sectionIndex_.get());
}

void TableView::placeHeaders(const gfx::Rect& visible) {
  double top = visible.y(), bottom = visible.y() + visible.height();
  for (int s = 0; s < numberOfSections(); ++s) {
    auto rect = rectForHeaderInSection(s);
    bool shown = rect.height() > 0 && rect.y() < bottom && rect.y() + rect.height() > top;
    // Plain tables keep the header of the section at the top pinned while its rows pass.
    if (style_ == TableViewStyle::Plain && rect.height() > 0) {
      auto whole = rectForSection(s);
      if (whole.y() < top && whole.y() + whole.height() > top) {
        // The header stays at the top until the end of its section pushes it out. For a section
        // from 0 to 200 with a header of 22 and no footer, a top of 190 gives min(190, 178) = 178,
        // so 12 points are already out of sight.
        rect.origin.y = std::min(top, whole.y() + whole.height() - rect.height() - sections_[s].footerHeight);
        shown = true;
      }
    }
    auto it = headers_.find(s);
    if (!shown) {
      if (it != headers_.end()) {
        it->second->removeFromSuperview();
        headers_.erase(it);
      }
      continue;
    }
    ViewRef view = it != headers_.end() ? it->second : nullptr;
    if (!view) {
      view = tableDelegate_ ? tableDelegate_->viewForHeader(*this, s) : nullptr;
      if (!view && dataSource_) {
        if (auto title = dataSource_->titleForHeader(*this, s)) {
          auto label = std::make_shared<Label>();
          label->setText(*title);
          label->setFont(gfx::Font::boldSystemFont(style_ == TableViewStyle::Grouped ? 17 : 18));
          label->setBackgroundColor(style_ == TableViewStyle::Grouped ? gfx::Color::clear()
                                                                      : gfx::Color::hex(0xA5B1BA));
          view = label;
        }
      }
      // A delegate may give a header height but neither view nor title; that space stays blank.
      if (!view) continue;
      headers_[s] = view;
    }
    view->setFrame(rect);
    addSubview(view);  // above the cells
  }
}

void TableView::reloadData() {
  // Set before the work below, since tile() returns at once while it is false.
  loaded_ = true;
  // Cells go to the reuse lists before tile() runs, so that the data source can dequeue them for
  // the new rows.
  for (auto& [path, cell] : visible_) enqueue(cell);
  visible_.clear();
  for (auto& [s, view] : headers_) view->removeFromSuperview();
  headers_.clear();
  computeGeometry();
  // The selection is kept by position: it survives if a row with some height is still at that
  // path, whatever the row now shows.
  if (selected_ && rectForRow(*selected_).isEmpty()) selected_.reset();
  tile();
}

void TableView::reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
  if (!loaded_) return reloadData();
  // Heights may have changed with the content, so the geometry is renewed before frames are set.
  // Listed rows in sight lose their cells and tile() asks for new ones; the others keep theirs and
  // just move.
  computeGeometry();
  for (const auto& p : rows) {
    auto it = visible_.find(p);
    if (it == visible_.end()) continue;
    enqueue(it->second);
    visible_.erase(it);
  }
  for (auto& [path, cell] : visible_) cell->setFrame(rectForRow(path));
  tile();
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
  std::vector<IndexPath> rows;
  for (const auto& [path, cell] : visible_) {
    if (std::find(sections.begin(), sections.end(), path.section) != sections.end()) rows.push_back(path);
  }
  // Headers are kept in headers_ while shown, so they must be dropped here for placeHeaders() to
  // ask for them again.
  for (int s : sections) {
    if (auto it = headers_.find(s); it != headers_.end()) {
      it->second->removeFromSuperview();
      headers_.erase(it);
    }
  }
  reloadRows(rows, animation);
}

// The data source must already hold the new rows when this is called, because remapVisible()
// checks its counts.
void TableView::insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation) {
  remapVisible(rows, {}, animation);
}

void TableView::deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation) {
  remapVisible({}, rows, animation);
}

void TableView::remapVisible(const std::vector<IndexPath>& inserted, const std::vector<IndexPath>& deleted,
                             TableViewRowAnimation animation) {
  if (!loaded_ || !dataSource_) return reloadData();
  // The counts must add up in every section; otherwise the table cannot follow
  // the change and starts afresh.
  int sectionCount = std::max(0, dataSource_->numberOfSections(*this));
  if (sectionCount != numberOfSections()) return reloadData();
  for (int s = 0; s < sectionCount; ++s) {
    int plus = static_cast<int>(
        std::count_if(inserted.begin(), inserted.end(), [&](auto& p) { return p.section == s; }));
    int minus = static_cast<int>(
        std::count_if(deleted.begin(), deleted.end(), [&](auto& p) { return p.section == s; }));
    // A section of 5 rows with two inserted and one deleted must now report 6.
    if (dataSource_->numberOfRows(*this, s) != numberOfRows(s) + plus - minus) return reloadData();
  }
  auto sortedDeleted = deleted;
  std::sort(sortedDeleted.begin(), sortedDeleted.end());
  auto sortedInserted = inserted;
  std::sort(sortedInserted.begin(), sortedInserted.end());

  bool animated = animation != TableViewRowAnimation::None;
  // Old row -> row after the deletions -> row after the insertions; nothing for a deleted row.
  auto remap = [&](IndexPath path) -> std::optional<IndexPath> {
    if (std::binary_search(sortedDeleted.begin(), sortedDeleted.end(), path)) return std::nullopt;
    int row = path.row;
    // Deleted paths count in the old table, inserted ones in the new. With row 1 deleted and a row
    // inserted at 2, old row 3 becomes 2 after the deletion and 3 after the insertion.
    for (const auto& d : sortedDeleted) {
      if (d.section == path.section && d.row < path.row) --row;
    }
    // Needs ascending order: for insertions at 2 and 3, row 2 goes to 3 and then to 4. Taken the
    // other way round, it would stop at 3.
    for (const auto& i : sortedInserted) {
      if (i.section == path.section && i.row <= row) ++row;
    }
    return IndexPath{path.section, row};
  };
  std::map<IndexPath, TableViewCellRef> moved;
  std::vector<TableViewCellRef> leaving;
  for (auto& [path, cell] : visible_) {
    if (auto to = remap(path)) {
      moved[*to] = cell;
    } else {
      leaving.push_back(cell);
    }
  }
  // The selection stays with its row.
  if (selected_) selected_ = remap(*selected_);
  visible_ = std::move(moved);
  computeGeometry();
  // These cells are no longer in visible_, so tile() leaves them alone while they fade.
  for (auto& cell : leaving) {
    if (!animated) {
      enqueue(cell);
      continue;
    }
    // Reused while the table lives, else just taken away.
    auto reuse = base::weakly(this, [cell](TableView& table) {
      table.enqueue(cell);
      return true;
    });
    Animation::animate(
        0.3, [&] { cell->setAlpha(0); },
        [reuse, cell](bool) {
          if (!reuse()) cell->removeFromSuperview();
        });
  }
  auto place = [&] {
    for (auto& [path, cell] : visible_) cell->setFrame(rectForRow(path));
  };
  if (animated) {
    Animation::animate(0.3, place);
  } else {
    place();
  }
  // Noted before tile() runs, so that the cells it adds can be told from those that only moved;
  // just the added ones fade in.
  std::vector<IndexPath> before;
  for (auto& [path, cell] : visible_) before.push_back(path);
  tile();
  if (animated) {
    for (auto& [path, cell] : visible_) {
      if (std::find(before.begin(), before.end(), path) != before.end()) continue;
      auto& shown = cell;
      shown->setAlpha(0);
      Animation::animate(0.3, [&shown] { shown->setAlpha(1); });
    }
  }
}

std::vector<TableViewCellRef> TableView::visibleCells() const {
  std::vector<TableViewCellRef> out;
  for (const auto& [path, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> out;
  for (const auto& [path, cell] : visible_) out.push_back(path);
  return out;
}

TableViewCellRef TableView::cellForRow(IndexPath p) const {
  auto it = visible_.find(p);
  // A row out of sight has no cell, so null does not mean that the row is missing.
  return it == visible_.end() ? nullptr : it->second;
}

ViewRef TableView::headerViewForSection(int section) const {
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second;
}

void TableView::selectRow(std::optional<IndexPath> p, bool animated, TableViewScrollPosition position) {
  if (selected_ && (!p || *selected_ != *p)) {
    if (auto cell = cellForRow(*selected_)) cell->setSelected(false, animated);
  }
  // Choosing a row that does not exist, or has no height, clears the selection.
  selected_ = p && !rectForRow(*p).isEmpty() ? p : std::nullopt;
  if (!selected_) return;
  if (auto cell = cellForRow(*selected_)) cell->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRow(*selected_, position, animated);
}

void TableView::deselectRow(IndexPath p, bool animated) {
  if (auto cell = cellForRow(p)) cell->setSelected(false, animated);
  if (selected_ && *selected_ == p) selected_.reset();
}

void TableView::scrollToRow(IndexPath p, TableViewScrollPosition position, bool animated) {
  // Real heights down to the target come first; otherwise the offset would be worked out from
  // estimates and miss the row.
  measureRowsThrough(p);
  auto r = rectForRow(p);
  if (r.isEmpty()) return;
  double h = bounds().height();
  double y = contentOffset().y;
  switch (position) {
    case TableViewScrollPosition::Top:
      y = r.y();
      break;
    case TableViewScrollPosition::Middle:
      // A row at 500 that is 40 high, in a table 400 high, gives 500 + 20 - 200 = 320.
      y = r.y() + r.height() / 2 - h / 2;
      break;
    case TableViewScrollPosition::Bottom:
      y = r.y() + r.height() - h;
      break;
    case TableViewScrollPosition::None:
      // Moves no further than needed: a row above the view goes to its top edge, one below to its
      // bottom edge, and one fully in sight stays put.
      if (r.y() < y)
        y = r.y();
      else if (r.y() + r.height() > y + h)
        y = r.y() + r.height() - h;
      break;
  }
  y = std::clamp(y, minContentOffset().y, maxContentOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
}

std::vector<std::string> TableView::sectionIndexTitles() {
  return dataSource_ ? dataSource_->sectionIndexTitles(*this) : std::vector<std::string>{};
}

void TableView::scrollToSectionIndexTitle(int index) {
  auto titles = sectionIndexTitles();
  if (index < 0 || index >= static_cast<int>(titles.size()) || !dataSource_) return;
  // The source maps titles to sections, so the two lists need not match one to one; an answer out
  // of range is ignored.
  int section = dataSource_->sectionForSectionIndexTitle(*this, titles[index], index);
  if (section < 0 || section >= numberOfSections()) return;
  // The last sections may be too short to reach the top, so the offset stops at the end of the
  // content.
  double y = std::clamp(rectForSection(section).y(), minContentOffset().y, maxContentOffset().y);
  setContentOffset({contentOffset().x, y}, false);
}

void TableView::layoutSubviews() {
  // The first layout with a data source does the initial load; later ones only tile.
  if (!loaded_ && dataSource_) reloadData();
  tile();
}

void TableView::touchesEnded(const TouchSet& touches, const Event& event) {
  // Read before the base class handles the lift, so that the answer is about the touch now ending.
  bool scrolled = touchDidScroll() || isDragging();
  ScrollView::touchesEnded(touches, event);
  if (scrolled || !allowsSelection_) return;
  auto p = indexPathForRowAtPoint(touches.front()->locationInView(this));
  if (!p) return;
  // The delegate may name another row to select, or refuse with no value.
  auto target = tableDelegate_ ? tableDelegate_->willSelectRow(*this, *p) : std::optional<IndexPath>(p);
  if (!target) return;
  selectRow(target, false, TableViewScrollPosition::None);
  // Reports selected_ rather than the target, since selectRow() drops a path that has no row.
  if (tableDelegate_ && selected_) tableDelegate_->didSelectRow(*this, *selected_);
}

}  // namespace ui
