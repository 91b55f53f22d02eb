#pragma once

// The left menu: a header with the signed-in user (avatar, cover picture, name,
// level, status line) that leads to the profile, and eight rows, each replacing
// the main screen through the shell. Other parts of the client set and clear the
// rows' badges through the class operations, which travel over the event bus.
//
// Index paths name the current entry: section 0 rows 0 to 7 are the table rows,
// row 0 of section 1 the profile, row 0 of section 2 the settings.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ScopedObservation.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class Uniview;
class ZADashboardViewCell;
class ZEAvatarView;
class MyUserInfo;

class ZEDashboardViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::ImageDownloaderDelegate {
 public:
  static constexpr const char* kEventSetNotice = "kEventDashboardSetNotice";
  static constexpr const char* kEventSetBirthNotice = "KEventDashboardSetBirthNotice";
  static constexpr int kTableTag = 89;
  static constexpr int kRowViewTag = 1001;
  static constexpr int kRowCount = 8;

  ZEDashboardViewController();
  ~ZEDashboardViewController() override;

  // --- Badges, from anywhere ---
  static void setNotice(const std::string& notice, int cellType, bool labelOrRedBglabel);
  static void clearNotice(int cellType);
  static void setBirthNotice(const base::ArrayRef& list, int cellType);

  // --- Sent by the shell and the screens ---
  void updateUserInfo();
  void setItemSelected(ui::IndexPath indexPath);
  const ui::IndexPath& currentSelectIndexpath() const { return currentSelectIndexpath_; }
  void updateItemSelectedState();
  void refreshActivityList() {}
  void refreshCheckActivityList() {}
  void setNewTaskState(bool) {}
  static void resizeLabel(ui::Label& label);
  void setCoverUrl(const std::string& url);
  void setLogoUrl(const std::string& url);

  // --- Header actions ---
  void myHeaderIconClicked();
  void toDescProfile();
  void gradeButtonDidPress();
  void taskButtonPressed();
  void activityButtonPressed();
  void toSetting();
  void gotoMyProfile(const base::DictionaryRef& data);

  // The registry id of the screen that a row of section 0 opens ("" beyond the rows).
  static std::string destination(int row);

  // Row heights: 41 on the 568-point screen, 40 on shorter ones, 43 on taller ones.
  static double rowHeight();
  // The row view of a row of section 0 while its cell exists, else null.
  ZADashboardViewCell* rowView(int row) const;
  const base::ArrayRef& sectionArray() const { return sectionArray_; }

  // --- Views (made when the view loads) ---
  ui::TableView* dashboardTableView() const { return dashboardTableView_.get(); }
  ui::ImageView* imageViewOfBackground() const { return imageViewOfBackground_.get(); }
  ui::Label* labelOfName() const { return labelOfName_.get(); }
  ui::Label* gradeLabel() const { return gradeLabel_.get(); }
  ui::Button* gradeButton() const { return gradeButton_.get(); }
  Uniview* stateUniview() const { return stateUniview_.get(); }
  ui::ImageView* selectedBackground() const { return selectedBackground_.get(); }
  ui::Button* settingButton() const { return settingButton_.get(); }
  ui::Button* taskButton() const { return taskButton_.get(); }
  ui::Button* activityButton() const { return activityButton_.get(); }

  // --- Table ---
  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return rowHeight(); }
  void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;
  void didDeselectRow(ui::TableView&, ui::IndexPath indexPath) override;

  // --- Pictures ---
  void imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) override;

  // Whether the new-feed check found new items; the feed's check is above the
  // screen frame, so start-up installs this. Without it the answer is no.
  static void setNewFeedQuery(std::function<bool()> query);

  // The "showGuide" flag of row 0 (tests).
  static void resetShowGuideFlag();

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidAppear(bool animated) override;

 protected:
  ui::ViewRef loadView() override;
  void viewDidLoad() override;

 private:
  void onSetNotice(const base::Value& params);
  void onSetBirthNotice(const base::Value& params);
  void noticeManagerUpdateMsgNum();
  void dynamicCheckNewManagerUpdateState();
  void onRefreshFriend();
  void checkBirthFriend();
  void onClickCellTitlebutton(ui::Control& button);
  void updateStateUniview();
  void observeUserRecord();
  void stopObservingUserRecord();
  void userRecordChanged(const std::string& key);
  void layoutHeader();
  void pushMain(const std::string& uuid, const base::Value& data = {});
  std::shared_ptr<ui::ImageDownloaderDelegate> selfDelegate();

  base::ArrayRef sectionArray_;
  ui::IndexPath currentSelectIndexpath_{0, 0};
  std::shared_ptr<ui::TableView> dashboardTableView_;
  std::shared_ptr<ui::ImageView> imageViewOfBackground_;
  std::shared_ptr<ui::Label> labelOfName_;
  std::shared_ptr<ui::Label> gradeLabel_;
  std::shared_ptr<ui::Button> gradeButton_;
  std::shared_ptr<Uniview> stateUniview_;
  std::shared_ptr<ui::ImageView> selectedBackground_;
  std::shared_ptr<ui::ImageView> topLineImgView_;
  std::shared_ptr<ui::Button> topButton_;
  std::shared_ptr<ui::ImageView> topSelectedBgImgView_;
  std::shared_ptr<ui::Button> taskButton_, activityButton_, settingButton_;
  std::shared_ptr<ui::ImageView> newTaskImageView_;
  std::shared_ptr<ZEAvatarView> avatar_;
  std::string gradeImageUrl_;

  std::weak_ptr<MyUserInfo> observedRecord_;
  int recordObserver_ = 0;
  std::vector<base::ScopedObservation> observations_;
};
