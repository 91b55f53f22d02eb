#pragma once

// Reading repastes: "今日热门" (today's popular ones) and "好友转帖" (what friends
// re-shared) as two tabs over two lists that pull to refresh, page by 20 through a
// get-more row and open the repaste page. Open data: "TabChange" (0 or 1).

#include <memory>

#include "frame/ZA2TabView.h"
#include "frame/ZEListScreen.h"

class ZAReadRepasteViewController : public ZEListScreen, public ZA2TabDelegate {
 public:
  ZAReadRepasteViewController();

  void refreshList(bool friends);
  void listGetMore(bool friends);
  base::ArrayRef _getRepasteListJson(bool friends);
  void updateUI();
  void setCurrentState(int state);
  int currentState() const { return currentState_; }

  ZA2TabView& tabView() { return *tabView_; }
  ZEPullRefreshTableView& hotRepasteTableView() { return *listTable(kHot); }
  ZEPullRefreshTableView& friendRepasteTableView() { return *listTable(kFriends); }

  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void widgetWillAppear() override;

  void tabWillChangeTo(ZA2TabView& tab, int index, int from) override;
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath path) override;
  double heightForRow(ui::TableView& table, ui::IndexPath path) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;

 protected:
  ui::ViewRef loadView() override;
  std::vector<std::string> listCategories() const override;
  void getMore(std::size_t list) override { listGetMore(list == kFriends); }

 private:
  // The two lists, in the order of the tabs.
  static constexpr std::size_t kHot = 0, kFriends = 1;
  bool isFriends(const ui::TableView& table) const { return listOf(table) == kFriends; }

  std::shared_ptr<ZA2TabView> tabView_;
  int currentState_ = 0;
};
