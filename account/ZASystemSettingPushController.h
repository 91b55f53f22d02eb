#pragma once

// The push settings screen: the master switch, game, repaste and horoscope
// pushes, the daily push window with its picker, and vibrate on new messages.
// Changes go to the settings store at once; the switches reach the server when
// the screen is left, the window at each confirm.

#include <memory>

#include "core/ZEDataObserver.h"
#include "frame/ZEBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Switch.h"

class ZASystemSettingPushController : public ZEBaseViewController,
                                      public ZEDataObserver,
                                      public ui::PickerViewDelegate {
 public:
  static constexpr double kPickerHeight = 260;

  ui::Switch& switchOfPushSetting() { return *switchOfPushSetting_; }
  ui::Switch& switchOfGamePush() { return *switchOfGamePush_; }
  ui::Switch& switchOfRepastePush() { return *switchOfRepastePush_; }
  ui::Switch& switchOfFortunePush() { return *switchOfFortunePush_; }
  ui::Switch& switchOfShake() { return *switchOfShake_; }
  ui::Button& buttonOfGamePush() { return *buttonOfGamePush_; }
  ui::Button& buttonOfRepastePush() { return *buttonOfRepastePush_; }
  ui::Button& buttonOfFortunePush() { return *buttonOfFortunePush_; }
  ui::Button& buttonOfPushTime() { return *buttonOfPushTime_; }
  ui::Label& labelOfPushTime() { return *labelOfPushTime_; }
  ui::View& viewOfPushTimePicker() { return *viewOfPushTimePicker_; }
  ui::PickerView& pickerOfPushTime() { return *pickerOfPushTime_; }
  int pushtimeStart() const { return pushtimeStart_; }
  int pushtimeEnd() const { return pushtimeEnd_; }
  bool changePushSetting() const { return changePushSetting_; }

  void setPushtimeStart(int hour);
  void setPushtimeEnd(int hour);

  // The switches' and buttons' actions.
  void toChangePushSettingValue();
  void toChangeGamePushValue();
  void toChangeRepastePushSettingValue();
  void toChangeFortunePushValue();
  void toChangeSwitchValue();
  void toChangePushTime();
  void toConfrimPushTime();

  void viewDidLoad() override;
  void widgetDidPop() override;

  int numberOfComponents(ui::PickerView&) override { return 2; }
  int numberOfRows(ui::PickerView&, int) override { return 24; }
  std::string titleForRow(ui::PickerView&, int row, int component) override;
  void didSelectRow(ui::PickerView& picker, int row, int component) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ui::Button> rowButton(const gfx::Rect& frame, const std::string& title);
  // Enables or disables the rows the master switch governs.
  void setGovernedRowsEnabled(bool enabled);
  double visibleBottom() const;

  std::shared_ptr<ui::Switch> switchOfPushSetting_, switchOfGamePush_, switchOfRepastePush_,
      switchOfFortunePush_, switchOfShake_;
  std::shared_ptr<ui::Button> buttonOfGamePush_, buttonOfRepastePush_, buttonOfFortunePush_, buttonOfMode_,
      buttonOfPushTime_, buttonOfChangeConfirm_;
  std::shared_ptr<ui::Label> labelOfPushTime_;
  std::shared_ptr<ui::View> viewOfPushTimePicker_;
  std::shared_ptr<ui::PickerView> pickerOfPushTime_;
  std::shared_ptr<ui::ImageView> imageViewOfPushSetting_;
  int pushtimeStart_ = 0;
  int pushtimeEnd_ = 0;
  bool changePushSetting_ = false;
};
