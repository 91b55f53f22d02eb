#pragma once

// Reading repastes: "今日热门" (today's popular ones) and "好友转帖" (what friends
// re-shared) as two tabs over two lists that pull to refresh, page by 20 through a
// get-more row and open the repaste page. Open data: "TabChange" (0 or 1).

#include <memory>

#include "core/ZEDataObserver.h"
#include "frame/ZA2TabView.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZEPullRefreshTableView.h"

class ZAReadRepasteViewController : public ZEBaseViewController,
                                    public ZEDataObserver,
                                    public ui::TableViewDataSource,
                                    public ZEPullRefreshTableViewDelegate,
                                    public ZA2TabDelegate {
 public:
  void refreshList(bool friends);
  void listGetMore(bool friends);
  base::ArrayRef _getRepasteListJson(bool friends);
  void updateUI();
  void setCurrentState(int state);
  int currentState() const { return currentState_; }

  ZA2TabView& tabView() { return *tabView_; }
  ZEPullRefreshTableView& hotRepasteTableView() { return *hotTable_; }
  ZEPullRefreshTableView& friendRepasteTableView() { return *friendTable_; }

  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void widgetWillAppear() override;
  void widgetDidPop() override;

  void tabWillChangeTo(ZA2TabView& tab, int index, int from) override;
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath path) override;
  double heightForRow(ui::TableView& table, ui::IndexPath path) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  bool isFriends(const ui::TableView& table) const { return &table == friendTable_.get(); }
  ZEGetMoreCell& getMoreOf(bool friends) { return friends ? *friendGetMoreCell_ : *hotGetMoreCell_; }
  ZEPullRefreshTableView& tableOf(bool friends) { return friends ? *friendTable_ : *hotTable_; }
  void observe(const char* category);

  std::shared_ptr<ZA2TabView> tabView_;
  std::shared_ptr<ZEPullRefreshTableView> hotTable_, friendTable_;
  std::shared_ptr<ZEGetMoreCell> hotGetMoreCell_, friendGetMoreCell_;
  int currentState_ = 0;
};
