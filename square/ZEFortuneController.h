#pragma once

// The horoscope page "运势": the fortune of the user's sign for today or for
// this week (stars, lucky colour and number, the week's signs, the readings),
// or the sign dial when no sign is stored yet. The right bar button shares the
// fortune as a record (fortune side) or confirms the sign under the dial's
// pointer (dial side); the sign button turns the page over; the avatar opens
// the user's profile. Once a launch and never twice in a day the page offers
// the daily horoscope push.

#include <memory>
#include <optional>
#include <string>

#include "core/ZEDataObserver.h"
#include "frame/ZEBaseViewController.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "square/ZEFortuneStartView.h"
#include "square/ZERoundButton.h"
#include "square/ZEWebImageButton.h"

class ZEFortuneController : public ZEBaseViewController,
                            public ZERoundButtonDelegate,
                            public ZEDataObserver,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::AlertViewDelegate {
 public:
  static constexpr const char* kShowAlertKey = "fortune_show_alert";
  static constexpr const char* kShowAlertDateKey = "fortune_show_alert_date";
  static constexpr std::size_t kShareTextUnits = 50;
  static constexpr const char* kShareLink = "http://t.tavelo.com/luck";

  ~ZEFortuneController() override;

  // --- The sign table ---
  static std::optional<std::string> constellnameByIndex(int index);
  static int constellnameByStarname(const std::string& name);
  static std::optional<std::string> getConstellationName();
  // The sign button's pictures of a sign name (" " for any other name).
  static std::string getConstellationImage(const std::string& name);
  static std::string getPressedConstellationImage(const std::string& name);
  // The share text: the prefix, the reading cut to 50 UTF-16 units on a
  // character boundary ("..." after a cut), a blank and the link.
  static std::string shareBody(const std::string& prefix, const std::string& text);

  // --- Lifecycle ---
  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidDisAppear() override;

  // --- Actions ---
  void onSwitchButtonClicked();
  void onShareButtonClicked();
  void onConstellationButtonClicked();
  void onUserlogoClicked();
  void setInfo(int period, const base::Value& data);
  // An answer of the period arrived: kept (a copy) and shown when its period is shown.
  void takeAnswer(int period, const base::Value& data);
  void showPushAlert();

  // --- Dial, engine, alert, week list ---
  void rotateBegin() override;
  void rotateEnded() override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;
  int numberOfRows(ui::TableView&, int section) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // --- What tests look at ---
  int fortuneType() const { return fortuneType_; }
  const base::Value& dataToday() const { return dataToday_; }
  const base::Value& dataWeek() const { return dataWeek_; }
  bool dialShown() const { return constellationSelectView_ && !constellationSelectView_->isHidden(); }
  const std::shared_ptr<ZERoundButton>& roundButton() const { return roundButton_; }
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
  const std::shared_ptr<ui::Button>& switchButton() const { return switchButton_; }
  const std::shared_ptr<ui::Button>& constellationButton() const { return constellationButton_; }
  const std::shared_ptr<ZEHeaderIconButton>& userlogo() const { return userlogo_; }
  const std::shared_ptr<ui::Label>& username() const { return username_; }
  const std::shared_ptr<ui::Label>& constellation() const { return constellation_; }
  const std::shared_ptr<ZEFortuneStartView>& fortuneLevelView() const { return fortuneLevelView_; }
  const std::shared_ptr<ZEFortuneStartView>& loveLevelView() const { return loveLevelView_; }
  const std::shared_ptr<ui::Label>& fortuneTodayColorLabel() const { return fortuneTodayColorLabel_; }
  const std::shared_ptr<ui::Label>& fortuneGoodstarLabel() const { return fortuneGoodstarLabel_; }
  const std::shared_ptr<ui::View>& fortuneTodayView() const { return fortuneTodayView_; }
  const std::shared_ptr<ui::View>& fortuneWeekView() const { return fortuneWeekView_; }
  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::TableView>& fortuneTableView() const { return fortuneTableView_; }
  const std::shared_ptr<ui::AlertView>& pushAlert() const { return pushAlert_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZEFortuneController> self();
  void buildFortuneSide(double H, bool isShort);
  void hideOverlay();
  void setRightImage(bool share);
  base::ArrayRef readingElements(const std::string& content, gfx::Rect* printed) const;

  int fortuneType_ = 4;
  base::Value dataToday_;
  base::Value dataWeek_;
  std::shared_ptr<ui::ProgressHUD> overlay_;
  std::shared_ptr<ui::AlertView> pushAlert_;
  base::ScopedObservation pushAlertDelegation_;
  bool isShort_ = false;

  std::shared_ptr<ui::View> centerView_, constellationSelectView_, fortuneView_;
  std::shared_ptr<ZERoundButton> roundButton_;
  std::shared_ptr<ui::Button> rightButton_, constellationButton_, switchButton_;
  std::shared_ptr<ZEHeaderIconButton> userlogo_;
  std::shared_ptr<ui::Label> username_, constellation_, fortuneIntervalLabel_, fortuneDetailTitleLabel_;
  std::shared_ptr<ZEFortuneStartView> fortuneLevelView_, loveLevelView_, healthLevelView_, propertyLevelView_,
      workLevelView_;
  std::shared_ptr<ui::View> fortuneTodayView_, fortuneWeekView_, fortuneDetailView_;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::TableView> fortuneTableView_;
  std::shared_ptr<ui::ImageView> topFadeImageView_;
  std::shared_ptr<ui::Label> fortuneTodayColorLabel_, fortuneTodayNumberLabel_, fortuneGoodstarLabel_,
      fortuneBadstarLabel_, fortuneMatchstarLabel_, fortuneWeekColorLabel_, fortuneWeekNumberLabel_;
};
