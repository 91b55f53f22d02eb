#pragma once

// The repastes of one user ("%@的转帖"), 20 a page with pull-to-refresh and a
// get-more row that asks again from the last id each time it is scrolled into
// view; a row opens the repaste page. Opened with a feed item or a dictionary
// holding "fuid" (text or number) and "fname".

#include <memory>

#include "detail/ZARecommendBirthdayFinalCell.h"
#include "frame/ZEListScreen.h"
#include "platform/ui/ProgressHUD.h"

class ZARepasteListController : public ZEListScreen, public ZARecommendBirthdayFinalCellDelegate {
 public:
  ~ZARepasteListController() override;

  void refreshList() { _getListData(true); }
  void listGetMore() { _getListData(false); }
  void _getListData(bool refresh);

  ZEPullRefreshTableView& tableView() { return *listTable(); }
  const base::ArrayRef& dataArr() const { return dataArr_; }
  ZEGetMoreCell& getMoreCell() { return *getMoreRow(); }
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }

  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void widgetDidPop() override;

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return 54; }
  void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { refreshList(); }

 protected:
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;
  void listFailed(std::size_t list, const std::shared_ptr<ZETask>& task) override;
  void getMore(std::size_t) override { listGetMore(); }

 private:
  std::int64_t fuid() const;
  base::Value fuidValue() const;
  std::string fname() const;
  void hideLoadingView(bool animated);

  base::ArrayRef dataArr_ = base::Array::make();
  bool haveGetMore_ = false;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
};
