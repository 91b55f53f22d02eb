#pragma once

// Adding friends: people the user may know, 20 a batch, matched against the
// address book when the user turns the switch on (the address book asks first and
// nothing is read without a yes); each row's add button sends a friend request
// (with the captcha exchange); the search entry opens the friend search. "换一批"
// asks for the next batch; after the last one the list starts over.

#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZELoadingAnimationView.h"
#include "friends/FindFriendCells.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "profile/ZAFriendRequest.h"

class ZAAddFriendViewController : public ZEBaseViewController,
                                  public ZEDataObserver,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::AlertViewDelegate {
 public:
  enum UIState { kIdle = 0, kLoading = 1, kShown = 2 };
  static constexpr const char* kEndMessage = "\"你可能认识的人\"已浏览完毕,\n将从头开始浏览。";
  static constexpr const char* kListFailed = "加载失败，请稍后再试";
  static constexpr int kEndAlertTag = 1000;

  int currentState() const { return currentState_; }
  void setUIState(int state);
  void changeNextButtonPressed();
  void searchButtonPressed();
  void addButtonPressed(int row);
  // The people of the batch shown (the store's "userinfos").
  ZEJson people() const;

  ui::TableView& addFriendTableView() { return *addFriendTableView_; }
  ui::Switch& addressBookSwitch() { return *addressBookSwitch_; }
  ui::Button& searchButton() { return *searchButton_; }
  ui::Button& nextButton() { return *nextButton_; }
  ui::View& searchFriendView() { return *searchFriendView_; }
  const std::shared_ptr<ui::AlertView>& endAlert() const { return endAlert_; }
  const std::shared_ptr<ZAFriendRequest>& friendRequest() const { return friendRequest_; }

  void viewDidLoad() override;
  bool widgetWillShow(bool animated) override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  int numberOfSections(ui::TableView&) override { return currentState_ == kIdle ? 0 : 1; }
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return ZAMaybeKnowTableViewCell::height(); }
  double heightForHeader(ui::TableView&, int) override { return 28; }
  ui::ViewRef viewForHeader(ui::TableView&, int) override { return sectionView_; }

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void sendBatch(const std::string& mobiles);
  void markPerson(const std::string& uid, const char* state);
  std::shared_ptr<ZEDataObserver> selfObserver();

  int currentState_ = kIdle;
  std::shared_ptr<base::Object> listSender_ = std::make_shared<base::Object>();
  std::shared_ptr<ZAFriendRequest> friendRequest_;
  std::shared_ptr<ui::View> searchFriendView_, sectionView_;
  std::shared_ptr<ui::TableView> addFriendTableView_;
  base::ScopedObservation tableWiring_;
  std::shared_ptr<ui::ImageView> searchBgImageView_;
  std::shared_ptr<ui::Switch> addressBookSwitch_;
  std::shared_ptr<ui::Button> searchButton_, nextButton_;
  std::shared_ptr<ui::TableViewCell> loadingCell_;
  std::shared_ptr<ZELoadingAnimationView> loadingAnimation_;
  std::shared_ptr<ui::AlertView> endAlert_;
  base::ScopedObservation endAlertDelegation_;
};
