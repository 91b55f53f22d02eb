#pragma once

// "照片活动": the service's photo activities, a card each, twenty at a time, with
// a load-more row always last. A tap on a card opens the activity's page; the
// large button of an activity without photos opens the photo composer for it. A
// deceleration that ends with most of the load-more row in view asks for the next
// page, while the server has more. The cards' photos load for the rows on screen
// while the list rests.

#include <cstdint>
#include <memory>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"

class ZAPhotoViewController : public ZEListScreen {
 public:
  // The load-more row, when its cell has no height of its own yet.
  static constexpr double kGetMoreHeight = 65;

  void viewDidLoad() override;

  void refreshPhotoActList();
  void photoActListGetMore();
  void uploadPhoto(int row);
  ZEJson activities() const;

  const std::shared_ptr<ZEPullRefreshTableView>& photoTableView() const { return listTable(); }
  const std::shared_ptr<ZEGetMoreCell>& getMoreCell() const { return getMoreRow(); }

  // Table
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;

 protected:
  ui::ViewRef loadView() override;
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;
  bool canGetMore(std::size_t) const override;
  void getMore(std::size_t) override { photoActListGetMore(); }

 private:
  void send(int requestType);
  void fillRow(ui::IndexPath row, int slot, const gfx::Image& image);
};
