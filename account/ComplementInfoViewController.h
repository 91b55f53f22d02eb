#pragma once

// Profile completion of a half-made account: the real name, gender, birthday and
// residence, and an avatar photo, sent as "account.fillUserInfo". Success makes
// the account a full login and takes the login screens away; backing out ends the
// half-made session.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "platform/base/Value.h"
#include "platform/gfx/Image.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/Animation.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class ZEImageView;

namespace ui {
class Button;
class ImageView;
class Label;
class ProgressHUD;
}  // namespace ui

class ZAAvatarPhotoPicking;

class ComplementInfoViewController : public ui::ViewController,
                                     public ZEDataObserver,
                                     public ui::TextFieldDelegate,
                                     public services::OutsideKit::Listener,
                                     public ui::AnimationDelegate,
                                     public ui::PickerViewDelegate {
 public:
  // Escape and the mouse's back button: as the back button.
  bool backOrCancel() override;
  ~ComplementInfoViewController() override;

  // --- Actions ---
  void onSubmitUserInfo();
  void onBackClicked();
  void maleBtnClicked();
  void femaleBtnClicked();
  void hideAll();
  void headerLogoClicked();
  // Confirm of the birthday panel: the picker's date.
  void completeBirthdayPicker();
  void completeBirthdayPicker(int year, int month, int day);
  // Confirm of the residence panel: the place at the picker's two rows.
  void completeResidentPicker();
  void completeResidentPicker(int province, int city);

  // Validates in order; the first failing check posts its tip. False on failure.
  bool validateInputValue();
  // The avatar photo chain while it runs.
  const std::shared_ptr<ZAAvatarPhotoPicking>& avatarPhotos() const { return avatarPhotos_; }
  // The cropped avatar photo the user chose; only it is uploaded.
  void setUserSelectedHeaderImage(std::optional<gfx::Image> image) {
    userSelectedHeaderImage_ = std::move(image);
  }
  const std::optional<gfx::Image>& userSelectedHeaderImage() const { return userSelectedHeaderImage_; }

  // --- Delegates ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void kitCallFinished(services::OutsideKit&, const std::string& call, const base::Value& answer) override;
  void kitCallFailed(services::OutsideKit&, const std::string& call, services::OutsideKit::Failure) override;
  void animationDidStop(const std::string& name, bool finished, const std::any& context) override;
  int numberOfComponents(ui::PickerView& picker) override;
  int numberOfRows(ui::PickerView& picker, int component) override;
  std::string titleForRow(ui::PickerView& picker, int row, int component) override;
  void didSelectRow(ui::PickerView& picker, int row, int component) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // --- For tests and the screen walk ---
  ui::TextField& nameInputField() { return *nameInputField_; }
  ui::TextField& birthdayInputField() { return *birthdayInputField_; }
  ui::TextField& residentInputField() { return *residentInputField_; }
  ui::Button& btnMaleGender() { return *btnMaleGender_; }
  ui::Button& btnFemaleGender() { return *btnFemaleGender_; }
  ui::Button& submitButton() { return *submitButton_; }
  bool birthdayPanelShown() const;
  ui::PickerView& birthdayPicker() { return *birthdayPicker_; }
  ui::PickerView& residentPicker() { return *residentPicker_; }
  // The year of the birthday picker's first row.
  static constexpr int kFirstBirthYear = 1900;
  bool residentPanelShown() const;
  const base::ArrayRef& places() const { return places_; }
  const std::shared_ptr<ui::ProgressHUD>& loadingView() const { return loadingView_; }
  // The last tip posted.
  const std::string& lastTip() const { return lastTip_; }
  ui::View& viewContainer() { return *viewContainer_; }
  ui::ImageView& headerIconView();

 private:
  void postTip(const std::string& text);
  void showPanel(ui::View& panel, ui::TextField& field);
  void hidePanel(ui::View& panel);
  void hideLoading();
  void animationOut();
  void loadPlaces();
  // The cities of the place table's entry, or null when it has none.
  base::ArrayRef citiesOf(int province) const;
  void showDefaultAvatar(bool female);

  std::shared_ptr<ui::View> viewContainer_;
  std::shared_ptr<ui::TextField> nameInputField_, birthdayInputField_, residentInputField_;
  std::shared_ptr<ui::Button> btnMaleGender_, btnFemaleGender_, submitButton_;
  std::shared_ptr<ZEImageView> headerIconView_;
  std::shared_ptr<ui::View> changeBirthdayPanel_, changeResidentPanel_;
  std::shared_ptr<ui::PickerView> birthdayPicker_, residentPicker_;
  int lastBirthYear_ = kFirstBirthYear;
  std::uint32_t birthdayYear_ = 0, birthdayMonth_ = 0, birthdayDay_ = 0;
  std::optional<gfx::Image> userSelectedHeaderImage_;
  std::shared_ptr<ZAAvatarPhotoPicking> avatarPhotos_;
  base::ArrayRef places_;
  base::DictionaryRef weiboProfile_;
  std::shared_ptr<ui::ProgressHUD> loadingView_;
  std::string lastTip_;
  std::shared_ptr<ZETask> submitted_;
};
