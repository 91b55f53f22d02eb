#pragma once

// The rows of a topic page's table: the topic's comments or its collectors,
// whichever tab the page shows, with a row that says so when there are none; a
// comment's height measured once and kept in it; the pictures of the rows on
// screen loaded while the list rests. A pull on the table asks the page for
// everything again. The page owns the list and outlives it.

#include <memory>

#include "core/ZEJson.h"
#include "frame/ZEPullRefreshTableView.h"

class TablePictureLoader;
class ZATeamRepasteViewController;

class ZATeamRepasteList : public std::enable_shared_from_this<ZATeamRepasteList>,
                          public ui::TableViewDataSource,
                          public ZEPullRefreshTableViewDelegate {
 public:
  // Becomes the source and the delegate of the page's table.
  static std::shared_ptr<ZATeamRepasteList> create(ZATeamRepasteViewController& page,
                                                   const std::shared_ptr<ZEPullRefreshTableView>& table);
  explicit ZATeamRepasteList(ZATeamRepasteViewController& page) : page_(page) {}
  ~ZATeamRepasteList() override;

  void reload(bool images);
  void loadVisibleRows();
  void cancelPictures();
  void reloadRow(ui::IndexPath path);

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;
  void scrollViewWillBeginDragging(ui::ScrollView&) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView&) override;
  void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView&) override;

 private:
  void attach(const std::shared_ptr<ZEPullRefreshTableView>& table);
  ui::TableViewCellRef commentCell(ui::TableView& table, const ZEJson& list, int row);
  ui::TableViewCellRef collectorCell(ui::TableView& table, const ZEJson& item, int row);

  ZATeamRepasteViewController& page_;
  std::weak_ptr<ZEPullRefreshTableView> table_;
  std::shared_ptr<TablePictureLoader> pictures_;
  ui::TableViewCellRef noCommentCell_, noFavCell_;
  // The rows of the last count: the table asks for the count first, then for each row.
  ZEJson rows_;
};
