/*
 * Drives TableView through a scripted data source and checks which rows are in sight, where they
 * lie, which cells are reused and what the delegate hears. Source serves as both data source and
 * delegate, so a test changes its row counts or heights first and then tells the table, which asks
 * Source again. The fixture keeps one 320 by 220 table wired to one Source, and a manual clock
 * that moves animations forward only when a test calls advance. Measured swaps the heights for
 * computed ones and records which rows were asked for, to compare an estimating table with one
 * that measures everything.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/base/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace ui {
namespace {

// Rows named "s.r"; each cell made or reused is counted.
class Source : public TableViewDataSource, public TableViewDelegate {
 public:
  // One entry per section, holding its row count. The braces make a single section of 30 rows, not
  // 30 empty ones.
  std::vector<int> rows{30};
  int made = 0, reused = 0;
  std::vector<IndexPath> selected;
  double tallRowHeight = -1;  // row 0.1 when set

  int numberOfSections(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRows(TableView&, int s) override { return rows[s]; }
  TableViewCellRef cellForRow(TableView& table, IndexPath p) override {
    auto cell = table.dequeueReusableCell("row");
    if (cell) {
      ++reused;
    } else {
      ++made;
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
    }
    // Row 0.3 gets no text here, so any label it shows was left on the cell by an earlier row.
    if (!(p.section == 0 && p.row == 3))
      cell->textLabel().setText(std::to_string(p.section) + "." + std::to_string(p.row));
    return cell;
  }
  std::optional<std::string> titleForHeader(TableView&, int s) override { return "H" + std::to_string(s); }
  std::vector<std::string> sectionIndexTitles(TableView&) override { return {"A", "B"}; }
  double heightForRow(TableView&, IndexPath p) override {
    // A negative height leaves the row at the table's own 44 points, which the position checks
    // below count on.
    return p.section == 0 && p.row == 1 && tallRowHeight > 0 ? tallRowHeight : -1;
  }
  void didSelectRow(TableView&, IndexPath p) override { selected.push_back(p); }
};

class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_->setDataSource(&source_);
    table_->setTableDelegate(&source_);
  }
  // Drains pending work while the fixture's members still exist, since they are destroyed only
  // after this returns.
  void TearDown() override { base::RunLoop::current().runUntilIdle(); }
  void advance(double s) {
    // The clock has to move before the loop runs, so that work falling due by the new time is
    // carried out in this call.
    clock_->advance(s);
    base::RunLoop::current().runUntilIdle();
  }
  std::vector<IndexPath> visible() { return table_->indexPathsForVisibleRows(); }

  testing_support::ScopedManualClock clock_;
  Source source_;
  // Declared after source_ and so destroyed before it: the table holds a plain pointer to the
  // source and must not outlast it.
  std::shared_ptr<TableView> table_ = std::make_shared<TableView>(gfx::Rect(0, 0, 320, 220));
};

TEST(TableViewCellTest, ASelectedBackgroundViewShowsInPlaceOfTheSelectionColour) {
  const auto green = gfx::Color::hex(0x00FF00);
  auto pressed = std::make_shared<View>();
  pressed->setBackgroundColor(green);
  // The view is expected when the cell is highlighted or selected, unless the style is None, which
  // wins over both.
  struct Case {
    TableViewCellSelectionStyle style;
    bool highlighted, selected, shown;
  } cases[] = {
      {TableViewCellSelectionStyle::Blue, false, false, false},
      {TableViewCellSelectionStyle::Blue, true, false, true},
      {TableViewCellSelectionStyle::Gray, false, true, true},
      {TableViewCellSelectionStyle::None, true, true, false},
  };
  for (const auto& c : cases) {
    // A new cell each round keeps highlight and selection from carrying over, while the one
    // pressed view is handed from cell to cell.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "row");
    cell->setFrame({0, 0, 320, 44});
    cell->setSelectionStyle(c.style);
    cell->setSelectedBackgroundView(pressed);
    cell->setHighlighted(c.highlighted);
    cell->setSelected(c.selected);
    EXPECT_EQ(pressed->superview(), cell.get());
    EXPECT_EQ(pressed->isHidden(), !c.shown);
    EXPECT_EQ(pressed->frame(), cell->bounds());
    gfx::Image drawn = Renderer::renderToImage(*cell, 1);
    // The pixel at (5, 5) is opaque green only if the background view was really drawn, which the
    // hidden flag alone would not prove.
    EXPECT_EQ(drawn.pixel(5, 5) == 0xFF00FF00u, c.shown) << static_cast<int>(c.style);
  }
}

TEST(TableViewWiringTest, TheWiringGivesUpOnlyWhatIsStillItsOwn) {
  Source first, second;
  auto table = std::make_shared<TableView>(gfx::Rect(0, 0, 320, 480));
  auto wired = wiring(table, &first, &first);
  EXPECT_EQ(table->dataSource(), &first);
  EXPECT_EQ(table->tableDelegate(), &first);
  table->setTableDelegate(&second);  // another took the delegate meanwhile
  // The source is still the one the wiring set, so it is cleared; the delegate is now second, so
  // it stays.
  wired.reset();
  EXPECT_EQ(table->dataSource(), nullptr);
  EXPECT_EQ(table->tableDelegate(), &second);

  wired = wiring(table, &first, nullptr);  // a source only: the delegate is left alone
  table.reset();
  wired.reset();  // the table is gone: nothing to give up
  EXPECT_FALSE(wiring(nullptr, &first, &first).active());
}

TEST_F(TableViewTest, VisibleRowsFollowTheOffsetAndCellsAreReused) {
  table_->reloadData();
  // Header 22, then 44-point rows: rows 0..4 meet the 220-point band.
  EXPECT_EQ(visible().size(), 5u);
  EXPECT_EQ(visible().front(), (IndexPath{0, 0}));
  EXPECT_EQ(table_->contentSize().height, 22 + 30 * 44);
  EXPECT_EQ(source_.made, 5);

  // The band is now 462 to 682. Row 10 starts at 462 and row 14 ends at 682, so row 15 only
  // touches the edge and does not count.
  table_->setContentOffset({0, 22 + 44 * 10});
  EXPECT_EQ(visible().front(), (IndexPath{0, 10}));
  EXPECT_EQ(visible().back(), (IndexPath{0, 14}));
  // This holds only if the rows leaving are queued before the new rows ask for cells; the other
  // way round, made would rise.
  EXPECT_EQ(source_.made, 5);  // all five came back from the queue
  EXPECT_EQ(source_.reused, 5);
  EXPECT_EQ(table_->cellForRow({0, 12})->frame(), gfx::Rect(0, 22 + 44 * 12, 320, 44));
  EXPECT_EQ(table_->cellForRow({0, 0}), nullptr);
  // The header of the section stays pinned at the top of a plain table.
  EXPECT_EQ(table_->headerViewForSection(0)->frame().y(), 22 + 44 * 10);

  // A reused cell keeps its old state until the source sets it: row 3 is never labelled.
  table_->setContentOffset({0, 0});
  EXPECT_FALSE(table_->cellForRow({0, 3})->textLabel().text().empty());
}

TEST_F(TableViewTest, InsertDeleteReloadAndSelection) {
  table_->reloadData();
  auto cell2 = table_->cellForRow({0, 2});
  // The source's count changes before the table is told, because the table checks its old count
  // plus the insertions against what the source now reports.
  source_.rows[0] = 31;
  table_->insertRows({{0, 1}}, TableViewRowAnimation::Fade);
  EXPECT_EQ(table_->cellForRow({0, 3}), cell2);  // moved down one row
  EXPECT_EQ(cell2->frame().y(), 22 + 44 * 3);
  // Gives the fade time to finish before the next change to the rows.
  advance(0.3);
  source_.rows[0] = 30;
  table_->deleteRows({{0, 0}}, TableViewRowAnimation::None);
  EXPECT_EQ(table_->cellForRow({0, 2}), cell2);

  // Counts that do not add up reload instead of going wrong.
  source_.rows[0] = 5;
  // The table had 30 rows and one is deleted, which makes 29, but the source says 5. The source's
  // count wins.
  table_->deleteRows({{0, 0}}, TableViewRowAnimation::None);
  EXPECT_EQ(table_->numberOfRows(0), 5);

  source_.tallRowHeight = 100;
  // Reloading the row asks for its height again, so row 2 moves from 22 + 88 = 110 to 22 + 44 +
  // 100 = 166.
  table_->reloadRows({{0, 1}});
  EXPECT_EQ(table_->rectForRow({0, 2}).y(), 22 + 44 + 100);

  table_->selectRow(IndexPath{0, 2}, false, TableViewScrollPosition::None);
  EXPECT_TRUE(table_->cellForRow({0, 2})->isSelected());
  table_->deselectRow({0, 2}, false);
  EXPECT_FALSE(table_->indexPathForSelectedRow().has_value());
}

TEST_F(TableViewTest, SelectionStaysWithItsRowWhenRowsAboveComeAndGo) {
  table_->reloadData();
  table_->selectRow(IndexPath{0, 3}, false, TableViewScrollPosition::None);
  auto selectedCell = table_->cellForRow({0, 3});
  source_.rows[0] = 32;
  // Only the insertion above counts for the selection: row 3 becomes row 4, and the new row 5 lies
  // below it.
  table_->insertRows({{0, 0}, {0, 5}}, TableViewRowAnimation::None);  // one above, one below
  EXPECT_EQ(table_->indexPathForSelectedRow(), (IndexPath{0, 4}));
  EXPECT_EQ(table_->cellForRow({0, 4}), selectedCell);
  source_.rows[0] = 30;
  // Two rows above go, so the selection moves from 4 to 2. Deleting row 2 itself, further down,
  // leaves nothing selected.
  table_->deleteRows({{0, 0}, {0, 1}}, TableViewRowAnimation::None);
  EXPECT_EQ(table_->indexPathForSelectedRow(), (IndexPath{0, 2}));
  source_.rows[0] = 29;
  table_->deleteRows({{0, 2}}, TableViewRowAnimation::None);
  EXPECT_FALSE(table_->indexPathForSelectedRow().has_value());
}

// Two sections of 1,000 rows of three heights; the rows whose height was asked for.
class Measured : public Source {
 public:
  Measured() { rows = {1000, 1000}; }
  std::set<IndexPath> asked;
  // Heights run 30, 55, 80 in section 0 and 31, 56, 81 in section 1. Being static, it lets the
  // test work out a height without adding to asked.
  static double heightOf(IndexPath p) { return 30 + (p.row % 3) * 25 + p.section; }
  double heightForRow(TableView&, IndexPath p) override {
    asked.insert(p);
    return heightOf(p);
  }
};

// The reference table has no estimate and measures all rows at once, so its positions are the true
// ones that the estimating table is held against.
TEST(TableViewEstimateTest, RowsAreMeasuredAsTheyComeIntoSightAndLieWhereTheirHeightsPutThem) {
  Measured exact, lazy;
  auto reference = std::make_shared<TableView>(gfx::Rect(0, 0, 320, 220));
  auto table = std::make_shared<TableView>(gfx::Rect(0, 0, 320, 220));
  for (auto [t, s] : {std::pair{reference.get(), &exact}, std::pair{table.get(), &lazy}}) {
    t->setDataSource(s);
    t->setTableDelegate(s);
  }
  // Must be set before the first reload, which would otherwise measure all 2,000 rows.
  table->setEstimatedRowHeight(50);
  reference->reloadData();
  table->reloadData();
  EXPECT_EQ(exact.asked.size(), 2000u);
  // Only the first screen was measured; the rest counts at the estimate.
  EXPECT_LE(lazy.asked.size(), 8u);
  EXPECT_EQ(table->indexPathsForVisibleRows(), reference->indexPathsForVisibleRows());
  double measured = 0;
  for (const auto& p : lazy.asked) measured += Measured::heightOf(p);
  // The two 22s are the section headers. If just the five rows that meet the first screen were
  // asked, that is 250 measured + 1,995 * 50 + 44 = 100,044.
  EXPECT_EQ(table->contentSize().height,
            22 + measured + 50.0 * (2000 - static_cast<double>(lazy.asked.size())) + 22);

  auto samePlaces = [&] {
    // A failed ASSERT leaves only this lambda; the test itself carries on.
    ASSERT_FALSE(table->visibleCells().empty());
    for (const auto& p : table->indexPathsForVisibleRows()) {
      EXPECT_TRUE(lazy.asked.count(p)) << p.section << "." << p.row;
      EXPECT_EQ(table->cellForRow(p)->frame(), reference->rectForRow(p)) << p.section << "." << p.row;
    }
  };
  samePlaces();
  // Scrolled down step by step: each row is measured as it enters.
  for (int i = 0; i < 40; ++i) {
    table->setContentOffset({0, table->contentOffset().y + 37});
    // The reference copies the offset the table ended up with, so both show the same band even if
    // the table adjusted it.
    reference->setContentOffset(table->contentOffset());
    samePlaces();
  }
  // Scrolled to a far row (in the second section), it is at its true place, at the top.
  table->scrollToRow({1, 600}, TableViewScrollPosition::Top, false);
  EXPECT_EQ(table->contentOffset().y, reference->rectForRow({1, 600}).y());
  EXPECT_EQ(table->rectForHeaderInSection(1), reference->rectForHeaderInSection(1));
  samePlaces();
  // A true place for row 1.600 needs the 1,600 heights above it. The limit leaves room for those
  // and a screenful, but not for the rest of the last 400 rows.
  EXPECT_LT(lazy.asked.size(), 1700u);
  // A reload measures again: the rows down to what is in sight, so that nothing
  // moves under the reader.
  lazy.asked.clear();
  table->reloadData();
  samePlaces();
  // Back at the top no rows lie above the screen, so the next reload again needs only the first
  // few heights.
  table->setContentOffset({0, 0});
  lazy.asked.clear();
  table->reloadData();
  EXPECT_LE(lazy.asked.size(), 8u);
  table->setDataSource(nullptr);
  table->setTableDelegate(nullptr);
  reference->setDataSource(nullptr);
  reference->setTableDelegate(nullptr);
}

TEST_F(TableViewTest, SectionsIndexTitlesScrollToRowAndTapSelects) {
  source_.rows = {3, 20};
  table_->reloadData();
  EXPECT_EQ(table_->rectForHeaderInSection(1).y(), 22 + 3 * 44);
  EXPECT_EQ(table_->sectionIndexTitles(), (std::vector<std::string>{"A", "B"}));
  table_->scrollToSectionIndexTitle(1);
  // The second title leads to the second section, whose header starts at 154.
  EXPECT_EQ(table_->contentOffset().y, 22 + 3 * 44);
  table_->scrollToRow({1, 19}, TableViewScrollPosition::Bottom, true);
  advance(0.3);
  // The content is 22 + 132 + 22 + 880 = 1,056 points high, so the largest offset is 1,056 - 220 =
  // 836.
  EXPECT_EQ(table_->contentOffset().y, table_->maxContentOffset().y);
  EXPECT_EQ(visible().back(), (IndexPath{1, 19}));

  auto window = std::make_shared<Window>(gfx::Rect(0, 0, 320, 220));
  window->setHidden(false);
  window->addSubview(table_);
  table_->setContentOffset({0, 0});
  // The table fills the window from its origin, so y = 76 falls in row 1, which spans 66 to 110.
  window->tap({100, 22 + 44 + 10});
  EXPECT_EQ(source_.selected, (std::vector<IndexPath>{{0, 1}}));
}

TEST_F(TableViewTest, FlingDeceleratesOnTheClockAndDelegatesHearEachStep) {
  struct Log : Source {
    std::vector<std::string> events;
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("begin"); }
    void scrollViewDidEndDragging(ScrollView&, bool d) override { events.push_back(d ? "end+decel" : "end"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("stopped"); }
  } log;
  table_->setDataSource(&log);
  table_->setTableDelegate(&log);
  table_->reloadData();
  table_->dragBy({0, -100});
  EXPECT_EQ(table_->contentOffset().y, 100);
  EXPECT_EQ(log.events, (std::vector<std::string>{"begin", "end"}));
  // The finger's 10 points bring the offset from 100 to 110, and the speed of 1,000 points a
  // second carries it on from there.
  table_->flingBy({0, -10}, {0, -1000});
  EXPECT_TRUE(table_->isDecelerating());
  advance(0.2);
  double mid = table_->contentOffset().y;
  EXPECT_GT(mid, 110);
  advance(5);
  EXPECT_FALSE(table_->isDecelerating());
  // About 499.5 points of coasting end near 609.5, well short of the largest offset of 1,122, so
  // no edge cuts the fling short.
  EXPECT_NEAR(table_->contentOffset().y, 110 + 1000 * 0.4995, 10);
  EXPECT_EQ(log.events.back(), "stopped");
  // Past the top edge it springs back.
  table_->setContentOffset({0, 0});
  table_->dragBy({0, 100});
  EXPECT_EQ(table_->contentOffset().y, -50);  // half the finger's way past the edge
  advance(0.3);
  EXPECT_EQ(table_->contentOffset().y, 0);
  // An inset set when the drag ends (a pull-to-refresh header opening) is where it springs back to.
  struct Opener : Source {
    void scrollViewDidEndDragging(ScrollView& view, bool) override { view.setContentInset({80, 0, 0, 0}); }
  } opener;
  table_->setTableDelegate(&opener);
  table_->dragBy({0, 240});
  // Half of 240 puts the offset at -120, beyond the 80-point inset. The resting place must be
  // worked out after the delegate returns, or the table would spring to 0 instead of -80.
  EXPECT_EQ(table_->contentOffset().y, -120);
  advance(0.3);
  EXPECT_EQ(table_->contentOffset().y, -80);
  // The fixture's table outlives log and opener, which are locals of this test, so their pointers
  // have to be cleared here, before TearDown runs the loop.
  table_->setDataSource(nullptr);
  table_->setTableDelegate(nullptr);
}

}  // namespace
}  // namespace ui
