#pragma once

// Friend search: one keyword searches by account and by name at once; the list
// shows the account match first, then the name matches, then the load-more row
// (scrolling to it asks for 20 more names). Rows open the person's profile; the add
// button sends a friend request (with the captcha exchange). Pull-to-refresh
// searches the same keyword again.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"
#include "friends/FindFriendCells.h"
#include "friends/ZASearchView.h"
#include "platform/ui/ProgressHUD.h"
#include "profile/ZAFriendRequest.h"

class ZASearchFriendViewController : public ZEListScreen, public ZASearchViewDelegate {
 public:
  enum SearchState { kNothing = 0, kSearching = 1, kShown = 2, kRefreshing = 3, kLoadingMore = 4 };
  static constexpr const char* kAddFailed = "添加好友失败";

  ZASearchFriendViewController();
  ~ZASearchFriendViewController() override;

  int searchState() const { return searchState_; }
  void setSearchState(int state);
  void search(const std::string& keyword);
  void listGetMore();
  void clearData();
  void addButtonPressed(int row);
  const std::string& searchKeyWord() const { return searchKeyWord_; }
  // The person of a row (nothing for the load-more row).
  base::Value recordOfRow(int row) const;

  ZASearchView& searchBar() { return *searchBar_; }
  ZEPullRefreshTableView& friendListTableView() { return *listTable(); }
  ZEGetMoreCell& getMoreCell() { return *getMoreRow(); }
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }
  const std::shared_ptr<ZAFriendRequest>& friendRequest() const { return friendRequest_; }

  void viewDidLoad() override;
  bool widgetWillShow(bool) override { return true; }
  void widgetWillDisAppear() override;
  void widgetDidPop() override;

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override {
    return ZASearchFriendTableViewCell::height();
  }
  void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override;

  void zaSearchViewInSearchState(ZASearchView&, bool inSearch) override;
  void zaSearchViewShouldSearchKeyword(ZASearchView&, const std::string&) override {}
  void zaSearchViewFinishInputKeyword(ZASearchView&, const std::string& keyword) override;
  void zaSearchViewShouldDeleteKeyword(ZASearchView&, bool) override;

 protected:
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t, const std::shared_ptr<ZETask>&) override { processSearchCallBack(); }
  void listFailed(std::size_t list, const std::shared_ptr<ZETask>& task) override;
  bool canGetMore(std::size_t) const override { return searchState_ != kNothing; }
  void getMore(std::size_t) override;

 private:
  ZEJson accountResults() const;
  ZEJson nameResults() const;
  bool hasAccountRow() const { return accountResults().count() > 0; }
  void processSearchCallBack();
  void hideLoading();
  void markPerson(const std::string& uid, const char* state);

  int searchState_ = kNothing;
  std::string searchKeyWord_;
  std::shared_ptr<ZASearchView> searchBar_;
  base::ScopedObservation searchBarDelegation_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  std::shared_ptr<ZAFriendRequest> friendRequest_;
};
