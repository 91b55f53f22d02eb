#pragma once

// "经验积分活动": the experience and points activities of the signed-in user, one
// card each (name, "时间：start ~ end" by day, "描述：" and the description), on a
// pull-to-refresh table. The list is asked on every opening and every pull; the last
// one is kept on disk per user, so it shows at once while the new one loads. Leaving
// the screen cancels its request.

#include <memory>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZAActivityCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ZAActivityCell";
  static constexpr double kTextWidth = 284;

  ZAActivityCell();
  void setInfo(const ZEJson& activity);
  // The row height of an activity, in whole points.
  static double height(const ZEJson& activity);
  // "时间：start ~ end", each day written "yyyy-MM-dd".
  static std::string timeText(const ZEJson& activity);

  ui::ImageView& bgImageView() { return *bgImageView_; }
  ui::Label& titleLabel() { return *titleLabel_; }
  ui::Label& timeLabel() { return *timeLabel_; }
  ui::Label& introLabel() { return *introLabel_; }

 private:
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::Label> titleLabel_, timeLabel_, introLabel_;
};

class ZAActivityViewController : public ZEListScreen {
 public:
  ZAActivityViewController();

  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void widgetWillAppear() override;

  void refreshList();
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { refreshList(); }

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;

  ZEPullRefreshTableView& detailTableView() { return *listTable(); }
  // The stored activities of the signed-in user.
  ZEJson activities() const;

 protected:
  std::vector<std::string> listCategories() const override;
};
