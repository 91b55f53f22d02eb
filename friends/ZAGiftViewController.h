#pragma once

// The gift screen of the left menu, titled "礼物": a pull-to-refresh table with the
// popular gifts in one paged row (a tap opens the send-gift screen with that gift
// chosen) and the friends with a birthday soon, each with a "赠送" button that opens
// the send-gift screen for that friend, delivered on the birthday; a friend given a
// gift shows "已经赠送" instead. Both lists are asked for each time the screen comes
// to the front and are shown from what is stored, so a failed refresh shows the cache.

#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"
#include "friends/GiftViews.h"
#include "platform/ui/TableView.h"

class ZAGiftViewController : public ZEListScreen, public ZASendGiftDataProtocol, public ZASendToFriendData {
 public:
  ZEPullRefreshTableView& tableView() { return *listTable(); }
  const std::vector<std::string>& sectionArray() const { return sectionArray_; }
  const std::vector<ZEJson>& dataArray() const { return dataArray_; }

  void createGiftTask();
  // Rebuilds the two sections from the stores; with `prune`, the given-gift list
  // keeps only the friends of the birthday list.
  void getGiftData(bool prune);
  void receivers();
  ZEJson getGiftJson() const;
  ZEJson getBirthFriendJson() const;

  // --- Widget ---
  void viewDidLoad() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;

  // --- Table ---
  int numberOfSections(ui::TableView& table) override;
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath path) override;
  double heightForRow(ui::TableView& table, ui::IndexPath path) override;
  double heightForHeader(ui::TableView& table, int section) override;
  ui::ViewRef viewForHeader(ui::TableView& table, int section) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;

  // --- Rows ---
  void sendGiftData(ui::View& tile) override;
  void sendToFriend(ui::Button& button) override;

 protected:
  // --- Answers of the gift list and the birthday list ---
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t, const std::shared_ptr<ZETask>& task) override { answered(task, true); }
  void listFailed(std::size_t, const std::shared_ptr<ZETask>& task) override { answered(task, false); }

 private:
  void answered(const std::shared_ptr<ZETask>& task, bool success);

  std::vector<std::string> sectionArray_;
  std::vector<ZEJson> dataArray_;
  base::ArrayRef giftReceiversArray_;
};
