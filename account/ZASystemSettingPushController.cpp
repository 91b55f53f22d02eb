/*
 * Builds the screen at fixed frames, fills it from ZASettingConfig and writes what the user
 * changes back there. The master switch decides whether the three push switches count: turning it
 * off saves their positions as "last" values and clears the live ones, turning it on restores
 * them. The picker works in rows while the store and the label hold hours, so values are converted
 * on the way in and out. loadView has to run before viewDidLoad or the hour setters, which
 * dereference the widgets it creates. widgetDidPop starts the final task and takes the screen off
 * the engine's observers.
 */
#include "account/ZASystemSettingPushController.h"

#include <cstdio>

#include "account/SettingsViews.h"
#include "account/ZASettingConfig.h"
#include "core/ZALogService.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZASystemSettingPushController);

namespace {

const gfx::Color kGrey = gfx::Color::rgba(180 / 255.0, 180 / 255.0, 180 / 255.0);
const gfx::Color kBlack = gfx::Color::black();

// %2d pads a one-digit hour with a space, so 9 and 22 give " 9:00 - 22:00". With a format that
// takes one number, b is still passed but printf ignores it.
std::string hourText(const char* format, int a, int b = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

// Serves both as the root view's height and as the y at which the picker is parked out of sight. A
// screen 480 points high gives 416.
double ZASystemSettingPushController::visibleBottom() const {
  return ui::Screen::main().bounds().size.height - 20 - 44;
}

std::shared_ptr<ui::Button> ZASystemSettingPushController::rowButton(const gfx::Rect& frame,
                                                                     const std::string& title) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setBackgroundImage(settings_views::stretchable("Record_btn_location@2x.png", 5, 5),
                             ui::kStateNormal);
  button->setBackgroundImage(settings_views::stretchable("Record_btn_location_pressed@2x.png", 5, 5),
                             ui::kStateHighlighted);
  button->setTitle(title);
  button->setFont(gfx::Font::boldSystemFont(15));
  button->setTitleColor(kBlack);
  // Shows only on rows whose button is really disabled. setGovernedRowsEnabled also changes the
  // normal colour, for the one row that stays enabled.
  button->setTitleColor(kGrey, ui::kStateDisabled);
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  button->setTitleEdgeInsets({0, 12, 0, 0});
  return button;
}

ui::ViewRef ZASystemSettingPushController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, visibleBottom()));
  // Fills the member passed by reference, so one call creates, wires and adds a switch. The action
  // is copied into the handler because it must outlive this call.
  auto addSwitch = [&](std::shared_ptr<ui::Switch>& sw, double y, std::function<void()> action) {
    sw = std::make_shared<ui::Switch>(gfx::Rect(226, y + 8, 0, 0));
    sw->addTarget(
        this, [action](ui::Control&) { action(); }, ui::kValueChanged);
    root->addSubview(sw);
  };
  imageViewOfPushSetting_ =
      std::make_shared<ui::ImageView>(settings_views::stretchable("Record_btn_location@2x.png", 5, 5));
  imageViewOfPushSetting_->setFrame({10, 12, 300, 44});
  root->addSubview(imageViewOfPushSetting_);
  auto master = std::make_shared<ui::Label>(gfx::Rect(22, 12, 180, 44));
  master->setText("接收消息推送");
  master->setFont(gfx::Font::boldSystemFont(15));
  master->setBackgroundColor(gfx::Color::clear());
  root->addSubview(master);
  addSwitch(switchOfPushSetting_, 12, [this] { toChangePushSettingValue(); });

  buttonOfGamePush_ = rowButton({10, 70, 300, 44}, "游戏邀请推送");
  buttonOfRepastePush_ = rowButton({10, 114, 300, 44}, "转帖推送");
  buttonOfFortunePush_ = rowButton({10, 158, 300, 44}, "星座运势推送");
  buttonOfPushTime_ = rowButton({10, 202, 300, 44}, "推送时段");
  for (auto& b : {buttonOfGamePush_, buttonOfRepastePush_, buttonOfFortunePush_, buttonOfPushTime_})
    root->addSubview(b);
  buttonOfPushTime_->addTarget(
      this, [this](ui::Control&) { toChangePushTime(); }, ui::kTouchUpInside);
  // The switches are added after the row buttons because their frames overlap: the game switch at
  // (226, 78) lies inside its button, which spans 10 to 310 across and 70 to 114 down.
  addSwitch(switchOfGamePush_, 70, [this] { toChangeGamePushValue(); });
  addSwitch(switchOfRepastePush_, 114, [this] { toChangeRepastePushSettingValue(); });
  addSwitch(switchOfFortunePush_, 158, [this] { toChangeFortunePushValue(); });
  labelOfPushTime_ = std::make_shared<ui::Label>(gfx::Rect(170, 202, 126, 44));
  labelOfPushTime_->setTextAlignment(ui::TextAlignment::Right);
  labelOfPushTime_->setFont(gfx::Font::systemFont(15));
  labelOfPushTime_->setTextColor(gfx::Color::hex(0x397CBF));
  labelOfPushTime_->setBackgroundColor(gfx::Color::clear());
  // The label lies over the right end of the time row. Without this it could take the taps meant
  // for buttonOfPushTime_ beneath it.
  labelOfPushTime_->setUserInteractionEnabled(false);
  root->addSubview(labelOfPushTime_);

  buttonOfMode_ = rowButton({10, 260, 300, 44}, "新消息震动");
  root->addSubview(buttonOfMode_);
  addSwitch(switchOfShake_, 260, [this] { toChangeSwitchValue(); });

  viewOfPushTimePicker_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, kPickerHeight));
  viewOfPushTimePicker_->setBackgroundColor(gfx::Color::rgba(0.16, 0.17, 0.2));
  pickerOfPushTime_ = std::make_shared<ui::PickerView>(gfx::Rect(0, 44, 320, kPickerHeight - 44));
  pickerOfPushTime_->setDelegate(this);
  viewOfPushTimePicker_->addSubview(pickerOfPushTime_);
  buttonOfChangeConfirm_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(240, 6, 70, 32));
  buttonOfChangeConfirm_->setBackgroundImage(settings_views::stretchable("Record_btn_yes@2x.png", 16, 16),
                                             ui::kStateNormal);
  buttonOfChangeConfirm_->setTitle("确定");
  buttonOfChangeConfirm_->setFont(gfx::Font::boldSystemFont(15));
  buttonOfChangeConfirm_->setTitleColor(gfx::Color::white());
  buttonOfChangeConfirm_->addTarget(
      this, [this](ui::Control&) { toConfrimPushTime(); }, ui::kTouchUpInside);
  viewOfPushTimePicker_->addSubview(buttonOfChangeConfirm_);
  // Added last so that it covers the rows when it slides up.
  root->addSubview(viewOfPushTimePicker_);
  return root;
}

void ZASystemSettingPushController::viewDidLoad() {
  navigationItem()->setTitle("消息推送设置");
  changePushSetting_ = false;
  settings_views::tileBackground(*view());
  // Just below the visible area until the time row is tapped.
  viewOfPushTimePicker_->setFrame({0, visibleBottom(), 320, kPickerHeight});
  auto& config = ZASettingConfig::sharedInstance();
  // The first call writes the label while the end hour is not loaded yet; the second writes it
  // again with both hours. Each setter also stores its hour, so loading puts the same values back.
  setPushtimeStart(config.settingPushStartTime());
  setPushtimeEnd(config.settingPushEndTime());
  switchOfShake_->setOn(config.settingIsShakeMode());
  setGovernedRowsEnabled(config.pushStatus());
  switchOfGamePush_->setOn(config.gamePush(), true);
  switchOfPushSetting_->setOn(config.pushStatus(), true);
  switchOfRepastePush_->setOn(config.repastePush(), true);
  switchOfFortunePush_->setOn(config.fortunePush(), true);
}

// The vibrate row and the master switch are left out, so both stay usable whatever the state.
void ZASystemSettingPushController::setGovernedRowsEnabled(bool enabled) {
  for (auto* control : {static_cast<ui::Control*>(switchOfGamePush_.get()),
                        static_cast<ui::Control*>(switchOfRepastePush_.get()),
                        static_cast<ui::Control*>(switchOfFortunePush_.get()),
                        static_cast<ui::Control*>(buttonOfPushTime_.get()),
                        static_cast<ui::Control*>(buttonOfRepastePush_.get()),
                        static_cast<ui::Control*>(buttonOfFortunePush_.get())})
    control->setEnabled(enabled);
  for (auto* button : {buttonOfGamePush_.get(), buttonOfPushTime_.get(), buttonOfRepastePush_.get(),
                       buttonOfFortunePush_.get()})
    button->setTitleColor(enabled ? kBlack : kGrey);
  // The game row's button stays enabled; its title alone tells the state.
}

// Takes 0 to 23, which is also the row in the first column. The hour is stored but not
// synchronized; toConfrimPushTime does that once for both hours.
void ZASystemSettingPushController::setPushtimeStart(int hour) {
  pushtimeStart_ = hour;
  ZASettingConfig::sharedInstance().setSettingPushStartTime(hour);
  pickerOfPushTime_->selectRow(hour, 0, false);
  labelOfPushTime_->setText(hourText("%2d:00 - %2d:00", pushtimeStart_, pushtimeEnd_));
}

// Takes 1 to 24, because the second column starts at 1:00: hour 22 selects row 21. An hour of 0
// would ask for row -1.
void ZASystemSettingPushController::setPushtimeEnd(int hour) {
  pushtimeEnd_ = hour;
  ZASettingConfig::sharedInstance().setSettingPushEndTime(hour);
  pickerOfPushTime_->selectRow(hour - 1, 1, false);
  labelOfPushTime_->setText(hourText("%2d:00 - %2d:00", pushtimeStart_, pushtimeEnd_));
}

// Row 0 reads " 0:00" in the start column and " 1:00" in the end column; row 23 reads "23:00" and
// "24:00".
std::string ZASystemSettingPushController::titleForRow(ui::PickerView&, int row, int component) {
  return hourText("%2d:00", component == 0 ? row : row + 1);
}

// Only equal hours are prevented; a start later than the end, such as 22 and 8, is left as chosen.
// With the end at 9:00 (row 8), picking start row 9 matches 8 + 1 and moves the end to row 9,
// which is 10:00.
void ZASystemSettingPushController::didSelectRow(ui::PickerView& picker, int row, int component) {
  // The two hours are never equal: the other column moves one hour away.
  if (component == 0 && row == picker.selectedRow(1) + 1)
    picker.selectRow(picker.selectedRow(1) + 1, 1, true);
  // With the start at 9, picking end row 8 (9:00) moves the start to 8. Neither move can leave the
  // column: the lowest end, 1:00, pushes the start to 0, and the highest start, 23, pushes the end
  // to 24:00.
  if (component == 1 && row + 1 == picker.selectedRow(0))
    picker.selectRow(picker.selectedRow(0) - 1, 0, true);
}

// Slides the picker up until its lower edge meets the visible bottom. The animation holds its own
// reference to the view, not to the controller.
void ZASystemSettingPushController::toChangePushTime() {
  auto picker = viewOfPushTimePicker_;
  const double y = visibleBottom() - kPickerHeight;
  ui::Animation::animate(0.25, [picker, y] { picker->setFrame({0, y, 320, kPickerHeight}); });
}

void ZASystemSettingPushController::toConfrimPushTime() {
  auto picker = viewOfPushTimePicker_;
  const double y = visibleBottom();
  ui::Animation::animate(0.25, [picker, y] { picker->setFrame({0, y, 320, kPickerHeight}); });
  // Only here do the picker's rows become the stored window; until the confirm button is tapped,
  // scrolling changes neither the store nor the label.
  setPushtimeStart(pickerOfPushTime_->selectedRow(0));
  setPushtimeEnd(pickerOfPushTime_->selectedRow(1) + 1);
  ZASettingConfig::sharedInstance().synchronize();
  // The task is given no hours of its own, so the store is brought up to date before it is queued.
  ZETask::createWithSender(shared_from_this(), "ZASettingDataPushTime", 0, 0)->addToEngine();
}

void ZASystemSettingPushController::toChangePushSettingValue() {
  auto& config = ZASettingConfig::sharedInstance();
  const bool on = switchOfPushSetting_->isOn();
  config.setPushStatus(on);
  // Flips on each change, so it tells whether the switch ended up different from when the screen
  // loaded: off and on again leaves it false.
  changePushSetting_ = !changePushSetting_;
  if (on) {
    config.setGamePush(config.lastGamePush());
    config.setRepastePush(config.lastRepastePush());
    config.setFortunePush(config.lastFortunePush());
    switchOfGamePush_->setOn(config.gamePush(), true);
    switchOfRepastePush_->setOn(config.repastePush(), true);
    switchOfFortunePush_->setOn(config.fortunePush(), true);
  } else {
    // The positions must be saved before the live values are cleared. With game and horoscope on
    // and repaste off, the saved values are on, off, on and all three live ones become false;
    // turning the master switch on brings back the same set. The switches are disabled but not
    // moved.
    config.setLastGamePush(switchOfGamePush_->isOn());
    config.setLastRepastePush(switchOfRepastePush_->isOn());
    config.setLastFortunePush(switchOfFortunePush_->isOn());
    config.setGamePush(false);
    config.setRepastePush(false);
    config.setFortunePush(false);
  }
  setGovernedRowsEnabled(on);
  config.synchronize();
}

// Writes the live value only. The "last" copy is taken from the switch when the master switch goes
// off.
void ZASystemSettingPushController::toChangeGamePushValue() {
  ZASettingConfig::sharedInstance().setGamePush(switchOfGamePush_->isOn());
  ZASettingConfig::sharedInstance().synchronize();
}

void ZASystemSettingPushController::toChangeRepastePushSettingValue() {
  ZASettingConfig::sharedInstance().setRepastePush(switchOfRepastePush_->isOn());
  ZASettingConfig::sharedInstance().synchronize();
}

void ZASystemSettingPushController::toChangeFortunePushValue() {
  ZASettingConfig::sharedInstance().setFortunePush(switchOfFortunePush_->isOn());
  ZASettingConfig::sharedInstance().synchronize();
}

void ZASystemSettingPushController::toChangeSwitchValue() {
  ZASettingConfig::sharedInstance().setSettingIsShakeMode(switchOfShake_->isOn());
  ZASettingConfig::sharedInstance().synchronize();
}

// Holding self keeps the controller alive to the end of the method, even if the engine gives up
// its reference in removeDataObserver.
void ZASystemSettingPushController::widgetDidPop() {
  auto self = base::sharedFrom<ZEDataObserver>(this);
  ZETask::createWithSender(shared_from_this(), "ZAPushSetConfigData", 0, 0)->addToEngine();
  // Logged only when the master switch differs from its state at load, and with the final state.
  if (changePushSetting_)
    ZALogService::sharedInstance().recordpushSwitch(ZASettingConfig::sharedInstance().pushStatus() ? "open"
                                                                                                   : "close");
  ZEEngine::sharedInstance().removeDataObserver(self);
}
