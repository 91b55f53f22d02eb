#pragma once

// "第二人脉": friends of the user's friends, ten a page, narrowed by the filter
// screen (gender, online). Each row shows the person with the common friends'
// strip; its relationship button sends a friend request (with the captcha
// exchange), its gift button opens the send-gift screen, its ellipsis the common
// friends. Paging withdraws only the list's own requests: a friend request under
// way is left to finish, and a refused one gets its add button back.

#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZEPullRefreshTableView.h"
#include "friends/ConnectionViews.h"
#include "profile/ZAFriendRequest.h"

class ZAConnectionListViewController : public ZEBaseViewController,
                                       public ZEDataObserver,
                                       public ui::TableViewDataSource,
                                       public ZEPullRefreshTableViewDelegate,
                                       public ZAConnectionListCellDelegate {
 public:
  ~ZAConnectionListViewController() override;

  void initWithNibName(const std::optional<std::string>& nibName) override;
  static void setIsNeedRefresh(std::int64_t value);
  void createTaskWithRequestType(int type);
  ZEJson getListData() const;
  base::Value getDataWithIndex(int index) const;
  void createAddFriendTaskWith(int row);
  void rightBarButtonDidPressed();

  ZEPullRefreshTableView& tableView() { return *tableView_; }
  ZEGetMoreCell& getMoreCell() { return *getMoreCell_; }
  const std::shared_ptr<ZAFriendRequest>& friendRequest() const { return friendRequest_; }
  const std::shared_ptr<TablePictureLoader>& pictureLoader() const { return pictureLoader_; }

  void viewDidLoad() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetDidPop() override;

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView&) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView&) override;
  void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView&) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { createTaskWithRequestType(0); }

  void avatarButtonDidPressed(ZAConnectionListCell& cell) override;
  void giftButtonDidPressed(ZAConnectionListCell& cell) override;
  void commonButtonDidPressed(ZAConnectionListCell& cell) override;
  void addFriendButtonDidPressed(ZAConnectionListCell& cell) override;

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void open(const std::string& uuid, const base::Value& data, std::int64_t refreshFlag);
  void endLoading();
  std::shared_ptr<ZEDataObserver> selfObserver();

  std::shared_ptr<base::Object> listSender_ = std::make_shared<base::Object>();
  std::shared_ptr<ZEPullRefreshTableView> tableView_;
  std::shared_ptr<ZEGetMoreCell> getMoreCell_;
  std::shared_ptr<ZAFriendRequest> friendRequest_;
  std::shared_ptr<TablePictureLoader> pictureLoader_;
};
