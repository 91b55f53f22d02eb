#pragma once

// The one friend picker of the client, presented modally over its caller inside a
// navigation controller: the signed-in user's friends in A-Z sections with an index
// and a search bar; a tap chooses a friend (up to a limit) or lets it go; the chosen
// show as a strip of avatars at the foot, where a tap lets one go again. The
// confirm button hands the chosen records to the delegate; the back button cancels.
// Both end the use: the picker forgets the choice, the search and the friends left
// out. Callers reach it by name (ZAFriendSelectPresenting).

#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "feed/ZAHeaderIconView.h"
#include "friends/FriendSections.h"
#include "friends/ZASearchView.h"
#include "layout/ZAFriendSelectPresenting.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class ZAFriendSelectViewController : public ui::ViewController,
                                     public ZEDataObserver,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ZASearchViewDelegate {
 public:
  // Escape and the mouse's back button: as the back button.
  bool backOrCancel() override;
  static constexpr double kStripStep = 45;
  static constexpr double kBottomBarHeight = 50;

  static std::shared_ptr<ZAFriendSelectViewController> sharedInstance();
  // A memory warning while the picker is off screen forgets the last caller's
  // limit and friends left out; the next presentation sets both again.
  ZAFriendSelectViewController();
  // Sets the limit (-1: none) and the friends left out ("fuid" texts), wraps the
  // shared picker in a new navigation controller and presents that from `controller`.
  static std::shared_ptr<ZAFriendSelectViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller, std::vector<std::string> withOut = {},
      int maxNum = -1);

  int max() const { return max_; }
  void setMax(int max) { max_ = max; }
  const std::vector<std::string>& blackFuidArray() const { return blackFuidArray_; }
  void setBlackFuidArray(std::vector<std::string> uids) { blackFuidArray_ = std::move(uids); }
  // Not retained.
  void setDelegate(std::weak_ptr<ZAFriendSelectDelegate> delegate) { delegate_ = std::move(delegate); }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  int currentState() const { return currentState_; }

  const std::vector<FriendSection>& myFriendArray() const { return myFriendArray_; }
  const std::vector<std::string>& myFriendKeyArray() const { return myFriendKeyArray_; }
  const std::vector<base::Value>& searchTempArray() const { return searchTempArray_; }
  const std::vector<base::Value>& selectedArray() const { return selectedArray_; }
  bool isChosen(const base::Value& record) const;

  ZASearchView& searchBar() { return *searchBar_; }
  ui::TableView& friendTableView() { return *friendTableView_; }
  ui::Button& selectButton() { return *selectButton_; }
  ui::ScrollView& selectedScrollView() { return *selectedScrollView_; }
  ui::ImageView& leftMaskImageView() { return *leftMaskImageView_; }
  ui::ImageView& rightMaskImageView() { return *rightMaskImageView_; }
  // The avatars of the strip, in order.
  std::vector<std::shared_ptr<ZAHeaderIconView>> stripAvatars() const;

  // What the picker does each time it is about to show: the sections from the
  // cached list, or a request for the list when none is cached.
  void prepareForShowing();
  void processData();
  void search(const std::string& keyword);
  // A tap on a row or its select button.
  void chooseFriendAt(ui::IndexPath path);
  void zaFriendLogoViewDidTouched(ui::View& stripAvatar);
  void selectButtonPressed();
  void dismissModalViewController();
  void resetState();
  void updateSelectedFriendScrollView();

  void viewDidLoad() override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  int numberOfSections(ui::TableView& table) override;
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath path) override;
  std::vector<std::string> sectionIndexTitles(ui::TableView& table) override;
  double heightForRow(ui::TableView& table, ui::IndexPath path) override;
  double heightForHeader(ui::TableView& table, int section) override;
  ui::ViewRef viewForHeader(ui::TableView& table, int section) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

  void zaSearchViewInSearchState(ZASearchView& bar, bool inSearch) override;
  void zaSearchViewShouldSearchKeyword(ZASearchView& bar, const std::string& keyword) override;
  void zaSearchViewFinishInputKeyword(ZASearchView& bar, const std::string& keyword) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  const base::Value& recordAt(ui::IndexPath path) const;
  void dismissAnimated();
  void reloadTable();
  void memoryWarning();

  int max_ = -1;
  std::vector<std::string> blackFuidArray_;
  std::weak_ptr<ZAFriendSelectDelegate> delegate_;
  int tag_ = 0;
  int currentState_ = 0;
  std::vector<FriendSection> myFriendArray_;
  std::vector<std::string> myFriendKeyArray_;
  std::vector<base::Value> searchTempArray_;
  std::vector<base::Value> selectedArray_;

  std::shared_ptr<ZASearchView> searchBar_;
  std::shared_ptr<ui::TableView> friendTableView_;
  std::shared_ptr<ui::Button> selectButton_;
  std::shared_ptr<ui::ScrollView> selectedScrollView_;
  std::shared_ptr<ui::ImageView> leftMaskImageView_, rightMaskImageView_;
  std::shared_ptr<ZATiledImageView> bottomBgView_;
  base::ScopedObservation memoryWarning_;
};
