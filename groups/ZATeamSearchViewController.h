#pragma once

// Group search ("搜索小组"): the hot groups when it opens, then the groups the
// server finds for the name typed into the search bar (on the return key). Each
// row opens the group's page; a group the user has not joined shows "加入".
//
// Its state: 0 opened (hot groups asked for), 1 a search asked for, 2 the search
// answered or failed, 5 the hot groups answered or failed. An empty list after a
// search shows the footer "很遗憾，找不到你想搜索的小组"; an empty list raises the
// keyboard. The pull-to-refresh header stays hidden: a pull does not refresh.

#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"
#include "friends/ZASearchView.h"
#include "groups/ZATeamJoinFeedback.h"
#include "groups/ZATeamSearchTableViewCell.h"
#include "platform/ui/Label.h"

// The line under an empty search result.
class ZATeamSearchFooterView : public ui::View {
 public:
  explicit ZATeamSearchFooterView(const gfx::Rect& frame);
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  ui::Label& label() { return *label_; }

 private:
  std::string title_;
  std::shared_ptr<ui::Label> label_;
};

class ZATeamSearchViewController : public ZEListScreen,
                                   public ZASearchViewDelegate,
                                   public ZATeamListViewCellDelegate {
 public:
  static constexpr const char* kNoResult = "很遗憾，找不到你想搜索的小组";
  static constexpr const char* kCellIdentifier = "SearchTeamCell";

  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillDisAppear() override;
  void widgetDidPop() override;

  void createHotTeamTask();
  void search(const std::string& text);
  // Joins the group of the row.
  void addButtonPressed(int row);
  void setSearchState(int state);
  int searchState() const { return searchState_; }
  const std::string& searchKeyWord() const { return searchKeyWord_; }
  // Both stores forgotten, the list emptied at once.
  void clearData();
  void resetFooterViewShouldDeleteKeyword(bool deleted);
  void backButtonPressed();

  // A join is heard beside the lists: it marks both and is reported when it is the screen's own.
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  void addTeamClicked(ZATeamListViewCell& cell) override { addButtonPressed(cell.tag()); }

  void zaSearchViewInSearchState(ZASearchView& bar, bool inSearch) override;
  void zaSearchViewShouldSearchKeyword(ZASearchView&, const std::string&) override {}
  void zaSearchViewFinishInputKeyword(ZASearchView& bar, const std::string& keyword) override;
  void zaSearchViewShouldDeleteKeyword(ZASearchView& bar, bool) override;

  void tableViewNeedRefresh(ZEPullRefreshTableView&) override {}
  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(teamListArray_.size()); }
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return ZATeamSearchTableViewCell::height(); }
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  ZEPullRefreshTableView& teamListTableView() { return *listTable(); }
  ZASearchView& searchBar() { return *searchBar_; }
  ZATeamSearchFooterView& footerView() { return *footerView_; }
  const std::vector<ZEJson>& teamListArray() const { return teamListArray_; }
  ZATeamJoinFeedback& loadingView() { return loading_; }

 protected:
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;
  void listFailed(std::size_t list, const std::shared_ptr<ZETask>& task) override;

 private:
  // Each category is heard from the screen's first request of it on.
  void observe(const char* category);
  // The list becomes the held "group_list" of the category for the signed-in user.
  void initializeTeamListArray(const char* category);

  int searchState_ = 0;
  std::string searchKeyWord_;
  std::shared_ptr<ZASearchView> searchBar_;
  base::ScopedObservation searchBarDelegation_;
  std::shared_ptr<ZATeamSearchFooterView> footerView_;
  std::vector<ZEJson> teamListArray_;
  // The one overlay the screen shows while it waits: "正在加载" or "正在加入".
  ZATeamJoinFeedback loading_;
};
