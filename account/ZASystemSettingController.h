/*
 * Declares one controller that acts as data source and delegate of its table, delegate of its
 * alerts and action sheet, and observer of the engine. User actions enter through the table and
 * button, and results come back through the engine and delegate callbacks on the same object. The
 * alert, its upgrade flag and the copied answer form one state: a button press is judged by the
 * first two and takes its address from the third.
 */
#pragma once

// The settings screen: a grouped list that opens the outbox, the push settings,
// account binding, cover and animation settings, cache clearing, the upgrade
// check, the official account, the rating page and feedback, with the logout
// button in a bar at the bottom.

#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "frame/ZAActivityIndicatorView.h"
#include "frame/ZEBaseViewController.h"
#include "layout/ZATiledImageView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"

class ZASystemSettingController : public ZEBaseViewController,
                                  public ZEDataObserver,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::AlertViewDelegate,
                                  public ui::ActionSheetDelegate {
 public:
  // Used both to send the check and to recognise its answers, so it has to match the registered
  // class name of the data object.
  static constexpr const char* kCategory = "ZASettingDataCheckNewVersion";
  static constexpr int kLogoutSheetTag = 1001;
  static constexpr std::int64_t kOfficialUid = 10000;
  static constexpr const char* kOfficialName = "桔瓦小助手";
  static constexpr const char* kRatingPage = "https://apps.tavelo.test/app/tavelo";

  // This reference and the next two need a loaded view; the pointers behind them are empty before
  // that.
  ui::TableView& tableView() { return *tableView_; }
  ZAActivityIndicatorView& activityview() { return *activityview_; }
  ui::Button& buttonOfLogout() { return *buttonOfLogout_; }
  const base::DictionaryRef& upgradeDict() const { return upgradeDict_; }
  // Null until a check has ended; a later alert replaces the one returned here.
  ui::AlertView* alert() const { return alert_.get(); }
  ui::ActionSheet* actionSheet() const { return actionSheet_.get(); }
  // Null except between the start of cache clearing and closeClearingView().
  ui::ProgressHUD* clearingHUD() const { return clearingHUD_.get(); }

  void toCheckNewVersion();
  void toClearCache();
  void toLogout();
  // On the main thread once the clearing thread is done.
  void closeClearingView(bool cleared);

  // --- Widget ---
  void viewDidLoad() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetDidPop() override;

  // --- Engine ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // --- Table ---
  int numberOfSections(ui::TableView&) override { return 5; }
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // The two overloads differ by their first parameter: this one answers the upgrade alert, the
  // next one the logout sheet.
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZEDataObserver> self();
  void showAlert(const std::string& message, bool upgrade);

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ZAActivityIndicatorView> activityview_;
  std::shared_ptr<ui::Button> buttonOfLogout_;
  std::shared_ptr<ZATiledImageView> imageViewOfBottom_;
  std::shared_ptr<ui::ProgressHUD> clearingHUD_;
  std::shared_ptr<ui::AlertView> alert_;
  // True while alert_ is the one that offers the upgrade.
  bool alertOffersUpgrade_ = false;
  std::shared_ptr<ui::ActionSheet> actionSheet_;
  // Starts as an empty dictionary, not null, so lookups work before the first answer.
  base::DictionaryRef upgradeDict_ = base::Dictionary::make();
};
