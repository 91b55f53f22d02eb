#pragma once

// "照片活动": the service's photo activities, a card each, twenty at a time, with
// a load-more row always last. A tap on a card opens the activity's page; the
// large button of an activity without photos opens the photo composer for it. A
// deceleration that ends with most of the load-more row in view asks for the next
// page, while the server has more. The cards' photos load for the rows on screen
// while the list rests.

#include <cstdint>
#include <memory>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZEPullRefreshTableView.h"

class ZAPhotoViewController : public ZEBaseViewController,
                              public ZEDataObserver,
                              public ui::TableViewDataSource,
                              public ZEPullRefreshTableViewDelegate {
 public:
  // The load-more row, when its cell has no height of its own yet.
  static constexpr double kGetMoreHeight = 65;

  ~ZAPhotoViewController() override;
  void viewDidLoad() override;

  void refreshPhotoActList();
  void photoActListGetMore();
  void uploadPhoto(int row);
  ZEJson activities() const;

  const std::shared_ptr<ZEPullRefreshTableView>& photoTableView() const { return table_; }
  const std::shared_ptr<ZEGetMoreCell>& getMoreCell() const { return getMoreCell_; }

  // ZEDataObserver
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  // Table
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  static std::int64_t signedInUid();
  void send(int requestType);
  void fillRow(ui::IndexPath row, int slot, const gfx::Image& image);

  std::shared_ptr<ZEPullRefreshTableView> table_;
  std::shared_ptr<ZEGetMoreCell> getMoreCell_;
  std::shared_ptr<TablePictureLoader> pictures_;
};
