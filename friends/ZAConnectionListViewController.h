#pragma once

// "第二人脉": friends of the user's friends, ten a page, narrowed by the filter
// screen (gender, online). Each row shows the person with the common friends'
// strip; its relationship button sends a friend request (with the captcha
// exchange), its gift button opens the send-gift screen, its ellipsis the common
// friends. Paging withdraws only the list's own requests: a friend request under
// way is left to finish, and a refused one gets its add button back.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZEListScreen.h"
#include "friends/ConnectionViews.h"
#include "profile/ZAFriendRequest.h"

class ZAConnectionListViewController : public ZEListScreen, public ZAConnectionListCellDelegate {
 public:
  ZAConnectionListViewController();

  void initWithNibName(const std::optional<std::string>& nibName) override;
  static void setIsNeedRefresh(std::int64_t value);
  void createTaskWithRequestType(int type);
  ZEJson getListData() const;
  base::Value getDataWithIndex(int index) const;
  void createAddFriendTaskWith(int row);
  void rightBarButtonDidPressed();

  ZEPullRefreshTableView& tableView() { return *listTable(); }
  ZEGetMoreCell& getMoreCell() { return *getMoreRow(); }
  const std::shared_ptr<ZAFriendRequest>& friendRequest() const { return friendRequest_; }

  void viewDidLoad() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetDidPop() override;

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { createTaskWithRequestType(0); }

  void avatarButtonDidPressed(ZAConnectionListCell& cell) override;
  void giftButtonDidPressed(ZAConnectionListCell& cell) override;
  void commonButtonDidPressed(ZAConnectionListCell& cell) override;
  void addFriendButtonDidPressed(ZAConnectionListCell& cell) override;

 protected:
  std::vector<std::string> listCategories() const override;
  void getMore(std::size_t list) override;

 private:
  void open(const std::string& uuid, const base::Value& data, std::int64_t refreshFlag);

  std::shared_ptr<base::Object> listSender_ = std::make_shared<base::Object>();
  std::shared_ptr<ZAFriendRequest> friendRequest_;
};
