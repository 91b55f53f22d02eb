#pragma once

// The people of a group: its members ("type" 0; paged by 10, an administrator
// can switch to edit mode and remove members) or the people who liked one of its
// topics ("type" 1, "topicid"; one request). "gid" names the group; without it
// nothing is asked. A row or its avatar opens the person's profile; its add
// button sends a friend request, whose state every later list of the run shows.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "frame/ZEListScreen.h"
#include "groups/ZATeamFriendListViewCell.h"
#include "platform/ui/AlertView.h"

class ZATeamFriendListViewController : public ZEListScreen,
                                       public ZATeamFriendListViewCellDelegate,
                                       public ui::AlertViewDelegate {
 public:
  static constexpr int kPageSize = 10;

  ZATeamFriendListViewController();
  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;

  void refresh();
  // Only the members come in pages.
  bool paged() const { return type() == 0; }
  bool isAdmin() const;
  int type() const;
  std::int64_t groupId() const;
  // The likers are kept per topic.
  std::int64_t topicId() const;
  void rightButtonClicked();
  bool editing() const { return editing_; }
  // A row an administrator may remove: not the user's own, not an administrator's.
  bool canEditRow(int row) const;
  // Asks whether to remove the member of the row.
  void deleteRow(int row);

  void addFriendClicked(ZATeamFriendListViewCell& cell) override;
  void logoClicked(ZATeamFriendListViewCell& cell) override;
  void deleteClicked(ZATeamFriendListViewCell& cell) override { deleteRow(cell.tag()); }
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

  // A friend request's or a removal's failure is heard even without the view.
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  void tableViewNeedRefresh(ZEPullRefreshTableView&) override;
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override {
    return ZATeamFriendListViewCell::rowHeight();
  }
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // Friend-request states by user id, kept for the run: "1" running, "2" sent, "0" failed.
  static std::map<std::string, std::string>& requestStates();

  const std::vector<base::Value>& array() const { return array_; }
  ZEPullRefreshTableView& tableView() { return *listTable(); }
  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }
  const std::shared_ptr<ui::Button>& settingsButton() const { return settingsButton_; }

 protected:
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;
  bool canGetMore(std::size_t) const override { return paged(); }
  void getMore(std::size_t list) override;

 private:
  void rebuildMembers();
  void openProfile(int row);

  std::shared_ptr<ui::Button> settingsButton_;
  std::shared_ptr<ui::AlertView> alert_;
  std::vector<base::Value> array_;
  std::set<std::int64_t> deletedUser_;
  std::int64_t pendingRemoval_ = 0;
  bool editing_ = false;
};
