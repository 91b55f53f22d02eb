#pragma once

// The enjoy-life list "爱生活", a page of the square: first always the nearby
// screen, then the lifestyle services the server lists, each opening its web page
// in the in-app browser (style 1) or the square web page (style 0); below them a
// row with the server's advice line when it sends one. The rows come only from
// answers heard while the screen observes, so until the first answer it shows none.

#include <memory>
#include <vector>

#include "core/ZEDataObserver.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEPullRefreshTableView.h"
#include "square/ZAEnjoyLifeObject.h"

class TablePictureLoader;
class Uniview;

class ZAEnjoyLifeViewController : public ZEBaseViewController,
                                  public ZEDataObserver,
                                  public ui::TableViewDataSource,
                                  public ZEPullRefreshTableViewDelegate {
 public:
  static constexpr double kAdviceRowHeight = 145;

  ~ZAEnjoyLifeViewController() override;

  void viewDidLoad() override;
  void widgetDidPop() override;
  void refreshList();
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { refreshList(); }
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView&) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView&) override;
  void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView&) override;

  const std::vector<std::shared_ptr<ZAEnjoyLifeObject>>& appListArray() const { return appListArray_; }
  // The server's advice line ("" when it sent none): the advice row shows then.
  std::string adviceText() const;
  bool _showMoreInfoCell() const { return !adviceText().empty(); }
  ZEPullRefreshTableView& appListTableView() { return *appListTableView_; }
  const std::shared_ptr<Uniview>& moreInfoView() const { return moreInfoView_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  ZEJson storedAnswer() const;
  void _buildAppListArray();
  void layOutAdvice();

  std::shared_ptr<ZEPullRefreshTableView> appListTableView_;
  std::shared_ptr<ui::TableViewCell> moreInfoCell_;
  std::shared_ptr<Uniview> moreInfoView_;
  std::vector<std::shared_ptr<ZAEnjoyLifeObject>> appListArray_;
  std::shared_ptr<TablePictureLoader> pictureLoader_;
};
