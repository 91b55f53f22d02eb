#pragma once

// The friend list the left menu opens: the signed-in user's friends, or the public
// pages the user follows (the second tab), in A-Z sections with an index; a search
// bar heading each list; above the friends, when birthdays are near, the birthday
// strip with its send-gift button. It shows the cached list at once and asks for a
// fresh one each time it is shown. Rows open a friend's profile; the title bar's
// button opens the add-friend screen. Open data: "toAddFriend" (true: the add-friend
// screen opens right away).

#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "frame/ZA2TabView.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZELoadingAnimationView.h"
#include "friends/FriendSections.h"
#include "friends/ZABirthAreaView.h"
#include "friends/ZAFriendListTableViewCell.h"
#include "friends/ZASearchView.h"
#include "platform/ui/TableView.h"

class ZAFriendListViewController : public ZEBaseViewController,
                                   public ZEDataObserver,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ZA2TabDelegate,
                                   public ZABirthAreaViewDelegate,
                                   public ZASearchViewDelegate,
                                   public ZAFriendListTableViewCellDelegate {
 public:
  enum State { kMyFriends = 0, kPublicPages = 1, kSearchResults = 2 };
  static constexpr double kSearchHeaderHeight = 45;

  ~ZAFriendListViewController() override;

  int currentState() const { return currentState_; }
  int beforeState() const { return beforeState_; }
  // Shows a state's view (0, 1 or 2); other values change nothing.
  void setCurrentState(int state);
  void refreshList();
  void search(const std::string& keyword);
  void addFriendButtonPressed();
  void sendGiftButtonPressed();
  void buildMyFriendTableHeaderView();
  void buildBirthScrollView();

  const std::vector<FriendSection>& myFriendArray() const { return myFriendArray_; }
  const std::vector<std::string>& myFriendKeyArray() const { return myFriendKeyArray_; }
  const std::vector<FriendSection>& publicFriendArray() const { return publicFriendArray_; }
  const std::vector<std::string>& publicFriendKeyArray() const { return publicFriendKeyArray_; }
  const std::vector<base::Value>& searchResultArray() const { return searchResultArray_; }

  ZA2TabView& tabView() { return *tabView_; }
  ui::View& myFriendView() { return *myFriendView_; }
  ui::TableView& myFriendTableView() { return *myFriendTableView_; }
  ui::View& myFriendTableHeaderView() { return *myFriendTableHeaderView_; }
  ui::View& birthView() { return *birthView_; }
  ui::Label& birthInfoLabel() { return *birthInfoLabel_; }
  ui::Button& sendGiftButton() { return *sendGiftButton_; }
  ui::Label& sendGiftLabel() { return *sendGiftLabel_; }
  ZABirthAreaView& birthAreaView() { return *birthAreaView_; }
  ui::View& birthLineView() { return *birthLineView_; }
  ui::View& publicFriendView() { return *publicFriendView_; }
  ui::TableView& publicFriendTableView() { return *publicFriendTableView_; }
  ui::View& searchResultView() { return *searchResultView_; }
  ui::TableView& searchResultTableView() { return *searchResultTableView_; }
  ZASearchView& myFriendSearchBar() { return *myFriendSearchBar_; }
  ZASearchView& publicSearchBar() { return *publicSearchBar_; }
  ZASearchView& searchSearchBar() { return *searchSearchBar_; }
  ZELoadingAnimationView& loadingView() { return *loadingView_; }

  // --- Widget ---
  void viewDidLoad() override;
  void viewDidUnload() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  // --- Friend list answers ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // --- Tables ---
  int numberOfSections(ui::TableView& table) override;
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath path) override;
  std::vector<std::string> sectionIndexTitles(ui::TableView& table) override;
  double heightForRow(ui::TableView& table, ui::IndexPath path) override;
  double heightForHeader(ui::TableView& table, int section) override;
  ui::ViewRef viewForHeader(ui::TableView& table, int section) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

  // --- Tabs, strip, search bars, rows ---
  void tabWillChangeTo(ZA2TabView& tab, int index, int from) override;
  void zaBirthAreaViewHeightChange(ZABirthAreaView& view, double newHeight) override;
  void zaSearchViewInSearchState(ZASearchView& bar, bool inSearch) override;
  void zaSearchViewShouldSearchKeyword(ZASearchView& bar, const std::string& keyword) override;
  void zaSearchViewFinishInputKeyword(ZASearchView& bar, const std::string& keyword) override;
  void zaFriendListTableViewCellFriendLogoTouched(ZAFriendListTableViewCell& cell) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  enum class Table { MyFriends, PublicPages, Results };
  Table tableOf(const ui::TableView& table) const;
  const std::vector<FriendSection>& sectionsOf(Table table) const;
  const base::Value& recordAt(Table table, ui::IndexPath path) const;
  // Sorts the stored friends into sections and shows them.
  void processFriendData();
  // Shows the sections already sorted: the index, the birthday strip, the table.
  void showFriendData();
  void processPublicData();
  void openProfile(Table table, ui::IndexPath path, bool withBirthday);
  void layOutBirthHeader(double stripHeight);
  void keyboardChanged(double keyboardHeight);

  int currentState_ = kMyFriends;
  int beforeState_ = kMyFriends;
  std::vector<FriendSection> myFriendArray_, publicFriendArray_;
  std::vector<std::string> myFriendKeyArray_, publicFriendKeyArray_;
  std::vector<base::Value> searchResultArray_;

  std::shared_ptr<ZA2TabView> tabView_;
  std::shared_ptr<ui::View> myFriendView_, myFriendTableHeaderView_, searchView_, birthView_, birthLineView_;
  std::shared_ptr<ui::View> publicFriendView_, publicSearchView_, searchResultView_;
  std::shared_ptr<ui::TableView> myFriendTableView_, publicFriendTableView_, searchResultTableView_;
  // This screen as the source and delegate of its three tables.
  std::vector<base::ScopedObservation> tableWirings_;
  std::shared_ptr<ui::Label> birthInfoLabel_, sendGiftLabel_;
  std::shared_ptr<ui::Button> sendGiftButton_;
  std::shared_ptr<ZABirthAreaView> birthAreaView_;
  std::shared_ptr<ZASearchView> myFriendSearchBar_, publicSearchBar_, searchSearchBar_;
  std::shared_ptr<ZELoadingAnimationView> loadingView_;
};
