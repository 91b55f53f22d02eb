#pragma once

// The rows of a group's page: the group's current notice first when it has one,
// then the topics of the chosen tab and a row that loads the next page of them
// (or one that says there are none), under the tab band. The pictures of the rows
// on screen load while the list rests; a topic row turns to its next comment
// every few seconds while the list is still. Scrolling down slides the page's
// write bar away. The page owns the list and outlives it.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "frame/ZEPullRefreshTableView.h"
#include "platform/ui/Label.h"

class TablePictureLoader;
class ZEGetMoreCell;
class ZATeamDetailTableViewCell;
class ZATeamDetailViewController;

class ZATeamDetailList : public ui::TableViewDataSource, public ZEPullRefreshTableViewDelegate {
 public:
  static constexpr double kTickSeconds = 2.0;

  // Becomes the source and the delegate of the page's table.
  ZATeamDetailList(ZATeamDetailViewController& page, const std::shared_ptr<ZEPullRefreshTableView>& table);
  ~ZATeamDetailList() override;
  // Takes the table's rows, and starts loading their pictures.
  void attach();

  // The rows again, and the pictures of those on screen.
  void reload();
  void loadVisibleRows();
  void cancelPictures();
  // The group's notice; its row grows to hold it.
  void setNotice(const std::string& text);
  void setEmptyText(const char* text) { emptyLabel_->setText(text); }
  // A page of topics has come: the load-more row rests and the comments start turning.
  void pageArrived();
  void loadingEnded();
  void startLoadingMore();
  // The topic row at a topic index, when it is on screen.
  std::shared_ptr<ZATeamDetailTableViewCell> visibleTopicCell(int index) const;
  void _updateCellCommentAnimation();

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  ui::ViewRef viewForHeader(ui::TableView& table, int section) override;
  double heightForHeader(ui::TableView& table, int section) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  ui::Label& notice() const { return *notice_; }
  ui::Label& emptyLabel() const { return *emptyLabel_; }
  ui::TableViewCell& noticeCell() const { return *noticeCell_; }
  ui::TableViewCell& emptyCell() const { return *emptyCell_; }
  ZEGetMoreCell& getMoreCell() const { return *getMoreCell_; }

 private:
  void buildCells();
  void armTick();

  ZATeamDetailViewController& page_;
  std::weak_ptr<ZEPullRefreshTableView> table_;
  std::shared_ptr<TablePictureLoader> pictureLoader_;
  std::shared_ptr<ui::Label> notice_, emptyLabel_;
  std::shared_ptr<ui::ImageView> noticeBackground_;
  std::shared_ptr<ui::TableViewCell> noticeCell_, emptyCell_;
  std::shared_ptr<ZEGetMoreCell> getMoreCell_;
  // Where the last drag began: a drag down the list slides the write bar away.
  int lastIndexPath_ = 0;
};
