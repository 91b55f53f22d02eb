#pragma once

// A list screen: pull-to-refresh tables filled from the stores of a few data
// categories. What such screens do alike lives here, so that a screen keeps only
// its rows, its requests and its taps:
//
//   - the table: loadView() puts one ZEPullRefreshTableView over the screen
//     (ZEPullRefreshTableView::makeScreenRoot) and makes it the main list; a screen
//     with its own root or a second table calls addList(). A list's table has the
//     screen as data source and owner for as long as both live;
//   - the categories: listCategories() names those whose answers the screen shows
//     and each list those it shows itself; observeLists() makes the screen their data
//     observer, and the pop ends it (and, with Settings::withdrawOnPop, withdraws the
//     screen's requests). An answer that comes before the view has loaded is dropped;
//   - the answers: the engine's success and failure of a list's category reach
//     listAnswered() and listFailed() on the main thread. By default an answer closes
//     the pull header, stops the get-more row, reloads the rows and starts a picture
//     pass; a failure does the same without the reload, and tells of a missing
//     network when Settings::promptsFailures says so;
//   - pull-to-refresh: the header is the table's; a pull reaches the screen's own
//     tableViewNeedRefresh(), which starts the refresh (startRefresh, a request);
//   - paging: makeGetMoreRow() gives a list its closing row; a deceleration that
//     ends with that row in view (Settings::getMoreWhen) and canGetMore() spins it
//     and calls getMore();
//   - pictures: the scroll notices go on to the loader given to setPictureLoader(),
//     which the pop and the screen's end cancel.
//
// A screen with one paged table:
//
//   ZAFooScreen::ZAFooScreen() : ZEListScreen({.withdrawOnPop = true}) {}
//   std::vector<std::string> ZAFooScreen::listCategories() const { return {ZAFooData::kCategory}; }
//   void ZAFooScreen::viewDidLoad() { makeGetMoreRow("FooMoreCell"); observeLists(); send(0); }
//   void ZAFooScreen::getMore(std::size_t) { send(1); }
//   int ZAFooScreen::numberOfRows(ui::TableView&, int) { return count() + 1; }
//   ui::TableViewCellRef ZAFooScreen::cellForRow(ui::TableView& table, ui::IndexPath path) {
//     if (path.row >= count()) return closingRow();
//     ...
//   }
//
// Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZEPullRefreshTableView.h"
#include "platform/base/ScopedObservation.h"

class TablePictureLoader;

class ZEListScreen : public ZEBaseViewController,
                     public ZEDataObserver,
                     public ui::TableViewDataSource,
                     public ZEPullRefreshTableViewDelegate {
 public:
  // When a deceleration that shows the get-more row asks for the next page.
  enum class GetMoreWhen {
    kRowMostlyShown,  // more than 80 % of the row in view, as the list controllers ask
    kListEnd,         // the list scrolled to its very end, and longer than its table
  };
  struct Settings {
    bool clearTable = true;        // the table of loadView() shows the screen's background
    bool withdrawOnPop = false;    // the pop cancels the requests the screen sent
    bool promptsFailures = false;  // a failure tells of a missing network
    GetMoreWhen getMoreWhen = GetMoreWhen::kRowMostlyShown;
  };

  ~ZEListScreen() override;

  void viewDidUnload() override;
  void widgetDidPop() override;

  // --- Answers of the lists' categories ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // --- Scrolling: pictures and paging ---
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // The loader of the rows' pictures; null when the screen has none.
  const std::shared_ptr<TablePictureLoader>& pictureLoader() const { return pictures_; }

 protected:
  ZEListScreen();
  explicit ZEListScreen(Settings settings);

  // --- Lists ---
  // The screen's root with one table over it, the main list of listCategories().
  ui::ViewRef loadView() override;
  // The categories whose answers the screen shows, observed by observeLists() (before
  // the view loads too); the main list of loadView() shows them all.
  virtual std::vector<std::string> listCategories() const { return {}; }
  // Makes `table` a list of the screen showing the answers of `categories`; returns
  // its index (the main list is 0).
  std::size_t addList(const std::shared_ptr<ZEPullRefreshTableView>& table,
                      std::vector<std::string> categories);
  // A list's table; null when the screen has no such list (before loadView, after an unload).
  const std::shared_ptr<ZEPullRefreshTableView>& listTable(std::size_t list = 0) const;
  // The list whose table is `table`, or the main list.
  std::size_t listOf(const ui::ScrollView& table) const;
  // The engine tells the screen of the answers of listCategories(), until the pop.
  void observeLists();

  // --- Answers ---
  virtual void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task);
  virtual void listFailed(std::size_t list, const std::shared_ptr<ZETask>& task);
  // The pull header closes and the get-more row stops.
  void endLoading(std::size_t list = 0);

  // --- Paging ---
  // Gives a list its get-more row, made now.
  ZEGetMoreCell& makeGetMoreRow(const std::string& reuseIdentifier, std::size_t list = 0);
  // Null for a list without one.
  const std::shared_ptr<ZEGetMoreCell>& getMoreRow(std::size_t list = 0) const;
  // The get-more row as the list's closing cell, stopped.
  ui::TableViewCellRef closingRow(std::size_t list = 0);
  // Whether the list may ask for the next page now.
  virtual bool canGetMore(std::size_t /*list*/) const { return true; }
  // The get-more row asked for the next page; its spinner runs.
  virtual void getMore(std::size_t /*list*/) {}

  // --- Cells ---
  // A cell of the table's reuse queue as the screen's own cell class; null when the
  // queue holds none of that class under the identifier.
  template <class Cell>
  static std::shared_ptr<Cell> reusableCell(ui::TableView& table, const std::string& identifier) {
    return std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(identifier));
  }

  // The cell a list's table shows for a row, as the screen's own cell class; null
  // when the row is not on screen or holds another class.
  template <class Cell>
  std::shared_ptr<Cell> cellAt(ui::IndexPath row, std::size_t list = 0) const {
    const auto& table = listTable(list);
    return table ? std::dynamic_pointer_cast<Cell>(table->cellForRow(row)) : nullptr;
  }

  // --- Pictures ---
  void setPictureLoader(std::shared_ptr<TablePictureLoader> loader);

 private:
  struct List {
    std::shared_ptr<ZEPullRefreshTableView> table;
    std::vector<std::string> categories;
    std::shared_ptr<ZEGetMoreCell> getMore;
    base::ScopedObservation wiring;  // the screen as the table's data source and owner
  };
  List* listFor(const ZETask& task);
  bool getMoreRowInView(const ui::ScrollView& scrollView, const ZEGetMoreCell& row) const;

  Settings settings_;
  std::vector<List> lists_;
  std::shared_ptr<TablePictureLoader> pictures_;
};
