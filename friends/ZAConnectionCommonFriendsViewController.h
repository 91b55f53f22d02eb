#pragma once

// "共同好友": the friends the user shares with one person (entry data
// {"UNIVIEW_USER_UID": the person's id}), ten first and five more each time the
// list is scrolled to its end; a row opens that friend's profile. The list is kept
// per person, so another person's friends never show under this one.

#include <memory>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"
#include "friends/ConnectionViews.h"

class ZAConnectionCommonFriendsViewController : public ZEListScreen {
 public:
  ZAConnectionCommonFriendsViewController();

  // The person whose common friends are shown.
  std::int64_t personId() const;
  void createTaskWithRequestType(int type);
  ZEJson getListData() const;

  ZEPullRefreshTableView& tableView() { return *listTable(); }
  ZEGetMoreCell& getMoreCell() { return *getMoreRow(); }

  void viewDidLoad() override;
  bool widgetWillShow(bool animated) override;

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override {
    return ZAConnectionCommonFriendsCell::height();
  }
  void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override;

 protected:
  std::vector<std::string> listCategories() const override;
  void getMore(std::size_t) override { createTaskWithRequestType(1); }
};
