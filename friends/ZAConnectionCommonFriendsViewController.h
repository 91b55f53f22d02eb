#pragma once

// "共同好友": the friends the user shares with one person (entry data
// {"UNIVIEW_USER_UID": the person's id}), ten first and five more each time the
// list is scrolled to its end; a row opens that friend's profile. The list is kept
// per person, so another person's friends never show under this one.

#include <memory>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZEPullRefreshTableView.h"
#include "friends/ConnectionViews.h"

class ZAConnectionCommonFriendsViewController : public ZEBaseViewController,
                                                public ZEDataObserver,
                                                public ui::TableViewDataSource,
                                                public ZEPullRefreshTableViewDelegate {
 public:
  ~ZAConnectionCommonFriendsViewController() override;

  // The person whose common friends are shown.
  std::int64_t personId() const;
  void createTaskWithRequestType(int type);
  ZEJson getListData() const;

  ZEPullRefreshTableView& tableView() { return *tableView_; }
  ZEGetMoreCell& getMoreCell() { return *getMoreCell_; }

  void viewDidLoad() override;
  bool widgetWillShow(bool animated) override;
  void widgetDidPop() override;

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override {
    return ZAConnectionCommonFriendsCell::height();
  }
  void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;
  void scrollViewDidEndDecelerating(ui::ScrollView&) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void endLoading();
  std::shared_ptr<ZEPullRefreshTableView> tableView_;
  std::shared_ptr<ZEGetMoreCell> getMoreCell_;
};
