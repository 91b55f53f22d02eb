#pragma once

// The group finder ("发现小组"): the groups the service suggests, in up to three
// sections (hot, often visited, may like), each one row with a sideways strip of
// groups. A header's "显示全部" opens the whole list of its kind, a group opens its
// page, and the bar at the bottom opens shake-to-find; the bar slides away while
// the list moves on down and comes back when it moves up.
//
// Whether it reloads when it comes into view is the preference
// "kUserDefault_Need_Refresh", one value shared with the connection list: it is 1
// once the finder is made, and 0 after it opened a group or a whole list, so that
// coming back from those does not reload (coming back from the shake does).

#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"
#include "groups/ZATeamFindViews.h"

class ZATeamFindViewController : public ZEListScreen,
                                 public ZATeamFindSectionHeaderViewDelegate,
                                 public ZATeamFindTableViewCellDelegate,
                                 public ZATeamFindBottomViewDelegate {
 public:
  static constexpr double kHeaderHeight = 27;
  static constexpr double kBarHeight = 50;

  ZATeamFindViewController();
  void initWithNibName(const std::optional<std::string>& nibName) override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;

  // Writes the shared preference and stores it at once.
  static void setIsNeedRefresh(int value);
  static int isNeedRefresh();
  void createTeamTask();
  // The held answer's "data" for the signed-in user.
  ZEJson getInterestingTeamData() const;
  // The sections from the held answer, in the fixed order, empty kinds left out.
  void getTeamData();

  void tableViewNeedRefresh(ZEPullRefreshTableView& table) override;
  int numberOfSections(ui::TableView&) override { return static_cast<int>(sectionArray_.size()); }
  int numberOfRows(ui::TableView&, int) override { return 1; }
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return ZATeamFindTableViewCell::height(); }
  double heightForHeader(ui::TableView&, int) override { return kHeaderHeight; }
  ui::ViewRef viewForHeader(ui::TableView& table, int section) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  void didPressButton(ZATeamFindSectionHeaderView& header) override;
  void singleTeamDidPressed(const ZEJson& group) override;
  void bottomButtonDidPressed(ui::Button& button) override;

  ZEPullRefreshTableView& tableView() { return *listTable(); }
  ZATeamFindBottomView& bottomView() { return *bottomView_; }
  const std::vector<std::string>& sectionArray() const { return sectionArray_; }
  const std::vector<ZEJson>& dataArray() const { return dataArray_; }
  int lastIndexPath() const { return lastIndexPath_; }

 protected:
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;
  void listFailed(std::size_t list, const std::shared_ptr<ZETask>& task) override;

 private:
  void push(const std::string& uuid, const base::Value& data = {});
  void slideBar(double y, double seconds);

  std::shared_ptr<ZATeamFindBottomView> bottomView_;
  std::vector<std::string> sectionArray_;
  std::vector<ZEJson> dataArray_;
  int lastIndexPath_ = 0;
};
