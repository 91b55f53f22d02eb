#pragma once

// The profile card: one user's level header and personal information (tab "个人"),
// with the daily tasks and level description (tab "任务") and the level ranking
// (tab "排行") on a three-segment tab bar in the title bar. It opens on the personal
// tab; {"tabChange": "0"} switches to the tasks 0.1 s after loading. The user
// information is asked each time the card is fully visible, the tasks and the
// ranking each time their tab is chosen.
//
// On the signed-in user's own card the sex (one wheel), the birthday (a date picker;
// the star sign row follows the wheel and comes back on cancel), the current city
// (province and city wheels) and the mobile number (the keyboard, at most 14
// characters) can be changed. Each confirmed change goes out at once as one update
// carrying only that field; updates reach the server one after another in the order
// confirmed, and none cancels another. A ranking row opens that user's profile page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/ZA3TabView.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZEUIImageView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

class ZAProfileCardCell;

class ZAProfileCardController : public ZEBaseViewController,
                                public ZEDataObserver,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::TextFieldDelegate,
                                public ui::PickerViewDelegate,
                                public ZA3TabDelegate {
 public:
  enum Tab { kTasks = 0, kPersonal = 1, kRanking = 2 };
  enum FieldTag {
    kSexTag = 100,
    kBirthdayTag = 101,
    kStarTag = 102,
    kHometownTag = 103,
    kCityTag = 104,
    kMobileTag = 105
  };
  static constexpr double kKeyboardHeight = 237;
  static constexpr std::size_t kMobileMaxLength = 14;
  static constexpr double kPanelHeight = 260;
  static constexpr double kHeaderHeight = 120;

  // The ranking's table shape: a title row and the first ten entries, then, after a
  // gap in the ranks, the rest behind an ellipsis.
  struct TopShape {
    int sections = 0;
    int firstRows = 0;
    int secondRows = 0;
  };
  static TopShape topShapeOf(const ZEJson& entries);
  static std::string getStarWithMonth(int month, int day);
  static std::string educationText(const ZEJson& education);
  static std::string workText(const ZEJson& career);
  // "1990-3-5" or "1990-03-05" as year, month and day; nothing for other text.
  struct Day {
    int year, month, day;
  };
  static std::optional<Day> parseDay(const std::string& text, const char* yearMark, const char* monthMark,
                                     const char* dayMark);

  ~ZAProfileCardController() override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillAppear() override;
  void widgetDidAppear() override;
  void widgetDidPop() override;

  std::int64_t fuid() const { return fuid_; }
  bool isMyCard() const { return isMyCard_; }
  int listState() const { return listState_; }
  void setListState(int state);
  ZA3TabView& tabView() { return *tabView_; }
  ui::View& profileView() { return *profileView_; }
  ui::View& tasksView() { return *tasksView_; }
  ui::View& topView() { return *topView_; }
  ui::TableView& profileTableView() { return *profileTableView_; }
  ui::TableView& tasksTableView() { return *tasksTableView_; }
  ui::TableView& topTableView() { return *topTableView_; }
  ui::View& headerView() { return *headerView_; }
  ui::Label& nickNameLabel() { return *nickNameLabel_; }
  ui::Label& gradeTitleLabel() { return *gradeTitleLabel_; }
  ui::Label& gradeLevelLabel() { return *gradeLevelLabel_; }
  ui::Label& gradeExperienceLabel() { return *gradeExperienceLabel_; }
  ui::Button& helpButton() { return *helpButton_; }
  ui::View& sexPickerView() { return *sexPickerView_; }
  ui::PickerView& sexPicker() { return *sexPicker_; }
  ui::View& changeBirthdayPanel() { return *changeBirthdayPanel_; }
  ui::DatePicker& birthdayPicker() { return *birthdayPicker_; }
  ui::View& changeResidentPanel() { return *changeResidentPanel_; }
  ui::PickerView& residentPicker() { return *residentPicker_; }
  const base::ArrayRef& cityArray() const { return cityArray_; }
  gfx::Point lastTableContentOffset() const { return lastTableContentOffset_; }

  // The stored user information of the shown user (empty when there is none).
  ZEJson userInformation() const;
  // The stored "data" of the daily tasks and of the ranking of the shown user.
  ZEJson getDailyTaskInfo() const;
  ZEJson getGradeTopData() const;
  bool hasDaily() const;
  bool hasDesc() const;
  int topTableViewSectionCount() const;
  // The information row's cell of section 0, when it is on screen.
  std::shared_ptr<ZAProfileCardCell> fieldCell(int row) const;

  void displayFixHeader();
  void helpButtonPressed();
  void creatDailyTaskInfoTask();
  void creatGradeTopTask();

  // Editing.
  void showSexPicker();
  void hideSexPicker();
  void showBirthdayPicker();
  void hideBirthdayPicker();
  void showResidentPicker();
  void hideResidentPicker();
  void hideEditMobileKeyboard();
  void completeSexPicker();
  void completeBirthdayPicker();
  void datePickerChnaged();
  void completeResidentPicker();
  void scrollTableViewCell(ui::TableViewCell& cell, gfx::Point upToPoint);
  void commiteGender(int gender);
  void commiteBirthdayYear(int year, int month, int day);
  void commiteResident(const std::string& city);
  void commiteMobileNumber(const std::string& mobile);

  // ZA3TabDelegate
  void tabWillChangeTo(ZA3TabView& tab, int index, int from) override;
  // ZEDataObserver
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void requestDataModifyForTask(const std::shared_ptr<ZETask>& task) override;
  // Tables
  int numberOfSections(ui::TableView& table) override;
  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForHeader(ui::TableView& table, int section) override;
  ui::ViewRef viewForHeader(ui::TableView& table, int section) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  // Text fields
  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                              const std::string& replacement) override;
  // Pickers
  int numberOfComponents(ui::PickerView& picker) override;
  int numberOfRows(ui::PickerView& picker, int component) override;
  std::string titleForRow(ui::PickerView& picker, int row, int component) override;
  void didSelectRow(ui::PickerView& picker, int row, int component) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void buildHeader(ui::View& root);
  std::shared_ptr<ui::View> buildPanel(const std::shared_ptr<ui::View>& wheel,
                                       void (ZAProfileCardController::*cancel)(),
                                       void (ZAProfileCardController::*done)());
  void showPanel(const std::shared_ptr<ui::View>& panel, int row);
  void hidePanel(const std::shared_ptr<ui::View>& panel);
  void loadCities();
  void sendUserInformationRequest();
  void addObservers();
  void sendChange(const char* key, base::Value value, const char* secondKey = nullptr,
                  base::Value second = {}, const char* thirdKey = nullptr, base::Value third = {});
  // The star sign before the birthday wheel first moved, restored unless the birthday is confirmed.
  void restoreStar();
  ZEJson cities(int province) const;

  std::int64_t fuid_ = 0;
  bool isMyCard_ = false;
  int listState_ = kPersonal;
  std::shared_ptr<ZA3TabView> tabView_;
  std::shared_ptr<ui::View> profileView_, tasksView_, topView_;
  std::shared_ptr<ui::TableView> profileTableView_, tasksTableView_, topTableView_;
  // This screen as the source and delegate of its three tables.
  std::vector<base::ScopedObservation> tableWirings_;
  std::shared_ptr<ui::View> headerView_;
  std::shared_ptr<ZAHeaderIconView> headerIconView_;
  std::shared_ptr<ui::Label> nickNameLabel_, gradeTitleLabel_, gradeLevelLabel_, gradeExperienceLabel_;
  std::shared_ptr<ZEUIImageView> gradeImageView_;
  std::shared_ptr<ui::ImageView> gradeTopBgImageView_, gradeBottomBgImageView_;
  std::shared_ptr<ui::Button> helpButton_;
  std::shared_ptr<ui::View> sexPickerView_, changeBirthdayPanel_, changeResidentPanel_;
  std::shared_ptr<ui::PickerView> sexPicker_, residentPicker_;
  base::ScopedObservation sexPickerDelegation_, residentPickerDelegation_;
  std::shared_ptr<ui::DatePicker> birthdayPicker_;
  base::ArrayRef cityArray_;
  std::string residentText_;
  gfx::Point lastTableContentOffset_;
  std::optional<base::Value> starBeforeWheel_;
};
