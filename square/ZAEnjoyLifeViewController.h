#pragma once

// The enjoy-life list "爱生活", a page of the square: first always the nearby
// screen, then the lifestyle services the server lists, each opening its web page
// in the in-app browser (style 1) or the square web page (style 0); below them a
// row with the server's advice line when it sends one. The rows come only from
// answers heard while the screen observes, so until the first answer it shows none.

#include <memory>
#include <vector>

#include "frame/ZEListScreen.h"
#include "square/ZAEnjoyLifeObject.h"

class Uniview;

class ZAEnjoyLifeViewController : public ZEListScreen {
 public:
  static constexpr double kAdviceRowHeight = 145;

  ZAEnjoyLifeViewController();

  void viewDidLoad() override;
  void refreshList();
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { refreshList(); }

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  const std::vector<std::shared_ptr<ZAEnjoyLifeObject>>& appListArray() const { return appListArray_; }
  // The server's advice line ("" when it sent none): the advice row shows then.
  std::string adviceText() const;
  bool _showMoreInfoCell() const { return !adviceText().empty(); }
  ZEPullRefreshTableView& appListTableView() { return *listTable(); }
  const std::shared_ptr<Uniview>& moreInfoView() const { return moreInfoView_; }

 protected:
  ui::ViewRef loadView() override;
  std::vector<std::string> listCategories() const override;
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;

 private:
  ZEJson storedAnswer() const;
  void _buildAppListArray();
  void layOutAdvice();
  std::vector<std::string> iconOf(ui::IndexPath row) const;

  std::shared_ptr<ui::TableViewCell> moreInfoCell_;
  std::shared_ptr<Uniview> moreInfoView_;
  std::vector<std::shared_ptr<ZAEnjoyLifeObject>> appListArray_;
};
