#pragma once

// A scrolling list of rows in sections, plain or grouped. Only the rows inside
// the visible bounds have cells; a cell that scrolls out goes to the reuse
// queue of its identifier, and the data source takes it back with
// dequeueReusableCell. Heights come from the delegate (or the row height),
// headers and footers from the delegate's views or the data source's titles.
// With an estimated row height, a row's height is asked for only once it or a row
// below it comes into sight (or is scrolled to), so that reloading a long list
// costs what its first screen costs; until then the row takes the estimate.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/ScopedObservation.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView&) { return 1; }
  virtual int numberOfRows(TableView&, int section) = 0;
  virtual TableViewCellRef cellForRow(TableView&, IndexPath indexPath) = 0;
  virtual std::optional<std::string> titleForHeader(TableView&, int /*section*/) { return std::nullopt; }
  virtual std::optional<std::string> titleForFooter(TableView&, int /*section*/) { return std::nullopt; }
  virtual std::vector<std::string> sectionIndexTitles(TableView&) { return {}; }
  virtual int sectionForSectionIndexTitle(TableView&, const std::string& /*title*/, int index) {
    return index;
  }
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // A negative answer means "the table's default".
  virtual double heightForRow(TableView&, IndexPath) { return -1; }
  virtual double heightForHeader(TableView&, int /*section*/) { return -1; }
  virtual double heightForFooter(TableView&, int /*section*/) { return -1; }
  virtual ViewRef viewForHeader(TableView&, int /*section*/) { return nullptr; }
  virtual ViewRef viewForFooter(TableView&, int /*section*/) { return nullptr; }
  virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
  // Answers the row to select instead, or nothing to select none.
  virtual std::optional<IndexPath> willSelectRow(TableView&, IndexPath indexPath) { return indexPath; }
  virtual void didSelectRow(TableView&, IndexPath) {}
  virtual void didDeselectRow(TableView&, IndexPath) {}
};

class TableView : public ScrollView {
 public:
  explicit TableView(const gfx::Rect& frame, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;

  TableViewStyle style() const { return style_; }
  // Neither is owned; their owner clears them before it goes.
  void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
  TableViewDataSource* dataSource() const { return dataSource_; }
  void setTableDelegate(TableViewDelegate* delegate);
  TableViewDelegate* tableDelegate() const { return tableDelegate_; }

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height) { rowHeight_ = height; }
  // Zero (the default): every row's height is asked for at each reload.
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double height) { estimatedRowHeight_ = height > 0 ? height : 0; }
  const ViewRef& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(ViewRef view);
  const ViewRef& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(ViewRef view);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }

  // --- Data ---
  void reloadData();
  void reloadRows(const std::vector<IndexPath>& rows,
                  TableViewRowAnimation animation = TableViewRowAnimation::None);
  void reloadSections(const std::vector<int>& sections,
                      TableViewRowAnimation animation = TableViewRowAnimation::None);
  // The data source has already changed. Animated moves take 0.3 s on the clock;
  // counts that do not add up reload the whole table instead.
  void insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
  void deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
  TableViewCellRef dequeueReusableCell(const std::string& identifier);
  // The same as the cell class the table's rows of `identifier` are made of; none
  // when nothing is queued or the queued cell is of another class.
  template <class Cell>
  std::shared_ptr<Cell> dequeueReusableCell(const std::string& identifier) {
    return std::dynamic_pointer_cast<Cell>(dequeueReusableCell(identifier));
  }
  std::size_t reuseQueueSize(const std::string& identifier) const;

  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  int numberOfRows(int section) const;
  gfx::Rect rectForRow(IndexPath indexPath) const;
  gfx::Rect rectForSection(int section) const;
  gfx::Rect rectForHeaderInSection(int section) const;
  gfx::Rect rectForFooterInSection(int section) const;
  std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;

  // --- Visible rows ---
  std::vector<TableViewCellRef> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  // Only visible rows have cells.
  TableViewCellRef cellForRow(IndexPath indexPath) const;
  // The row's cell as the class it was made of; none when the row has no cell or
  // its cell is of another class.
  template <class Cell>
  std::shared_ptr<Cell> cellForRow(IndexPath indexPath) const {
    return std::dynamic_pointer_cast<Cell>(cellForRow(indexPath));
  }
  ViewRef headerViewForSection(int section) const;

  // --- Selection ---
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRow(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
  void deselectRow(IndexPath indexPath, bool animated);

  void scrollToRow(IndexPath indexPath, TableViewScrollPosition position, bool animated);
  std::vector<std::string> sectionIndexTitles();
  // Scrolls to the section of an index title (as a tap on the index bar would).
  void scrollToSectionIndexTitle(int index);
  // The index bar down the right edge, shown while the data source gives index
  // titles: a touch or a slide on a title scrolls to its section.
  static constexpr double kSectionIndexWidth = 20;
  View* sectionIndexView() const { return sectionIndex_.get(); }

  void layoutSubviews() override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 protected:
  void contentOffsetDidChange() override { tile(); }

 private:
  struct Section {
    double headerY = 0, headerHeight = 0;
    double footerY = 0, footerHeight = 0;
    std::vector<double> rowY, rowHeight;
    std::vector<bool> estimated;  // the row still has the estimate, not its height
  };
  void computeGeometry();
  // Asks for the height of a row that has the estimate; the rows after it move.
  void measureRow(int section, int row);
  // Measures the estimated rows from the top down to `bottom`.
  void measureRowsTo(double bottom);
  void measureRowsThrough(IndexPath indexPath);
  void tile();
  void enqueue(const TableViewCellRef& cell);
  TableViewCellRef makeCell(IndexPath indexPath);
  void placeHeaders(const gfx::Rect& visible);
  void placeSectionIndex(const gfx::Rect& visible);
  void remapVisible(const std::vector<IndexPath>& inserted, const std::vector<IndexPath>& deleted,
                    TableViewRowAnimation animation);

  TableViewStyle style_;
  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* tableDelegate_ = nullptr;
  double rowHeight_ = 44;
  double estimatedRowHeight_ = 0;
  ViewRef tableHeaderView_;
  ViewRef tableFooterView_;
  bool allowsSelection_ = true;
  std::vector<Section> sections_;
  std::map<IndexPath, TableViewCellRef> visible_;
  std::map<int, ViewRef> headers_;
  ViewRef sectionIndex_;
  std::map<std::string, std::vector<TableViewCellRef>> reuse_;
  std::optional<IndexPath> selected_;
  bool loaded_ = false;
};

// Makes `dataSource` and `delegate` (either may be null) the table's until the
// observation ends; then the table, if it still exists, gives up each that is still
// the one set here.
base::ScopedObservation wiring(const std::shared_ptr<TableView>& table, TableViewDataSource* dataSource,
                               TableViewDelegate* delegate);

}  // namespace ui
