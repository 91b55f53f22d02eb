#pragma once

// Binding of the QQ and Sina Weibo accounts: one row each showing whether the
// kit holds an authorisation; a tap binds, or asks before unbinding. Each login
// the kits report stores the authorisation (tokens in the credential store),
// each logout removes it.

#include <memory>

#include "frame/ZEBaseViewController.h"
#include "layout/ZATableViewCell.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class ZASNSSettingTableViewCell : public ZATableViewCell {
 public:
  explicit ZASNSSettingTableViewCell(std::string reuseIdentifier);
  ui::ImageView& iconImageView() { return *iconImageView_; }
  ui::Label& titleLabel() { return *titleLabel_; }
  ui::Label& stateLabel() { return *stateLabel_; }
  void setIcon(const gfx::Image& icon, const std::string& title, bool isConfiged);

 private:
  std::shared_ptr<ui::ImageView> iconImageView_;
  std::shared_ptr<ui::Label> titleLabel_, stateLabel_;
};

class ZASystemSettingSNSViewController : public ZEBaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::AlertViewDelegate {
 public:
  static constexpr int kWeiboAlertTag = 3000;
  static constexpr int kQQAlertTag = 3001;
  static const std::vector<std::string>& qqPermissions();

  ui::TableView& tableView() { return *tableView_; }
  ui::AlertView* alert() const { return alert_.get(); }

  // What the kits report.
  void kitDidLogIn(services::OutsideKit& kit);
  void kitDidLogOut(services::OutsideKit& kit);

  void viewDidLoad() override;
  int numberOfSections(ui::TableView&) override { return 1; }
  int numberOfRows(ui::TableView&, int section) override { return section == 0 ? 2 : 0; }
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  // The application's kit of the service, with this screen as its listener.
  std::shared_ptr<services::OutsideKit> kit(services::OutsideKit::Service service);

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::AlertView> alert_;
  std::shared_ptr<services::OutsideKit::Listener> listener_;
};
