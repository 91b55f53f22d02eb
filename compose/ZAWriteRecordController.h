#pragma once

// The record composer: a short text with faces, mentions and #topics, at most
// one picture, an optional place on a small map, a privacy level and two
// switches that also post to Weibo and Qzone. Send turns it into one record item
// of the upload queue and closes. Its second mode edits the personal signature.
// An unsent record can be kept as the signed-in user's draft.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compose/ComposeViews.h"
#include "compose/ComposerDraft.h"
#include "compose/ComposerPhotoFlow.h"
#include "compose/ComposerPlace.h"
#include "compose/ComposerTextEditing.h"
#include "compose/ZAComposerHooks.h"
#include "compose/ZASnsShare.h"
#include "compose/ZAWriteRecordPictureEditController.h"
#include "frame/ZA3ViewController.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

class ZAWriteRecordController : public ZA3ViewController,
                                public ComposerTextEditing,
                                public ZAWriteRecordPictureDelegate,
                                public ZALBSDetailControllerDelegate,
                                public ui::ActionSheetDelegate,
                                public ui::PickerViewDelegate {
 public:
  // Escape and the mouse's back button: as the cancel button.
  bool backOrCancel() override;
  enum ControlType { kRecord = 0, kSignature = 1 };
  static constexpr std::size_t kMaxLength = 400;
  static constexpr const char* kDefaultPrompt = "记下你想说的话吧";
  static constexpr const char* kSignaturePrompt = "介绍下自己吧...";
  static constexpr const char* kDraftFileName = "myRecordtmpinfo.data";
  // The draft's tokens (mentions and faces put in by the pickers), beside its text.
  static constexpr std::uintmax_t kMaxDraftBytes = composer_draft::kMaxBytes;
  static constexpr int kLocationSheetTag = 1001;

  ZAWriteRecordController();
  ~ZAWriteRecordController() override;

  // --- Openers (each presents the composer in its own navigation controller) ---
  static std::shared_ptr<ZAWriteRecordController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller, int type = kRecord);
  // A topic text ("#...#") in place of the draft's text.
  static std::shared_ptr<ZAWriteRecordController> presentFromControllerTopic(
      const std::shared_ptr<ui::ViewController>& controller, const std::string& topic);
  static std::shared_ptr<ZAWriteRecordController> presentFromControllerTitle(
      const std::shared_ptr<ui::ViewController>& controller, const std::string& title,
      const std::string& content);
  static std::shared_ptr<ZAWriteRecordController> presentFromControllerContent(
      const std::shared_ptr<ui::ViewController>& controller, const std::string& content,
      const std::string& picUrl);

  // The signed-in user's draft file (none while nobody is signed in), this
  // composer's own.
  static std::optional<std::filesystem::path> draftPath();

  // --- State ---
  int controlType() const { return controlType_; }
  void setControlType(int type);
  int privacytype() const { return privacytype_; }
  const std::vector<std::string>& privacyArr() const { return privacyArr_; }
  const std::string& picUrlString() const { return picUrlString_; }
  void setPicUrlString(std::string url) { picUrlString_ = std::move(url); }
  const base::DictionaryRef& locationInfo() const { return place_.info(); }
  bool hasPicture() const;
  const gfx::Image& picture() const { return picture_; }
  bool pirvacyViewIsShow() const { return pirvacyViewIsShow_; }
  bool emotionalViewIsShow() const { return facePanelShown(); }
  // The camera, album picker or filter open for the picture, if any.
  std::shared_ptr<ui::ViewController> photopicker() const {
    return photoFlow_ ? photoFlow_->picker() : nullptr;
  }

  // --- Views ---
  ZAUIPlaceHolderTextView& inputAreaView();
  ui::Button& sendButton() { return *sendButton_; }
  ui::Button& cancelButton() { return *cancelButton_; }
  ui::Label& titleLabel() { return *titleLabel_; }
  ui::View& recordPicBg() { return *pictureHolder_.holder; }
  ui::Button& recordPic() { return *pictureHolder_.button; }
  ui::Button& buttonOfPhoto() { return *buttonOfPhoto_; }
  ui::Button& buttonOfEmotion() { return *buttonOfEmotion_; }
  ui::Button& buttonOfAt() { return *buttonOfAt_; }
  ui::Button& buttonOfPrivacyControl() { return *buttonOfPrivacyControl_; }
  ui::Button& btnLocation() { return *place_.bar().button; }
  ui::Label& labelOfLocation() { return *place_.bar().label; }
  ui::Button& sinaButton() { return *sinaButton_; }
  ui::Button& qqButton() { return *qqButton_; }
  ZAFaceInputView* zafaceinput() const { return facePanel(); }
  ui::View* pickerView() const { return pickerView_.get(); }
  ui::PickerView* privacyPicker() const { return privacyPicker_.get(); }
  ui::ActionSheet* actionSheet() const { return actionSheet_.get(); }
  ZASnsShare& sns() { return *sns_; }

  // --- Actions (the buttons' targets) ---
  void toPhoto();
  void toEmotional();
  void toFriend() { openFriendPicker(); }
  void toPrivacy();
  void toLocation();
  void toPrivacyConfrim();
  void sinaButtonPressed();
  void qqButtonPressed();
  void _onLeftBarClick();
  void _onSubmitRecord();
  void _onClickModifyRecordPic();
  void _onClickToExitKeyBroad() { exitKeyboard(); }
  void selectPrivacyRow(int row);

  void writePicture(const gfx::Image& image);
  void cancelPicture();

  // --- Draft ---
  void savetocache();
  void loadfromcache();
  void clearCache();
  bool checkSaveToCache() const;

  // --- Delegates ---
  void textViewDidChange(ui::TextView& view) override;
  void textViewDidBeginEditing(ui::TextView& view) override;
  void onClickLeftBtn(base::Object*) override {}
  void onClickRightBtn(base::Object*) override { cancelPicture(); }
  void lbsDetailControllerDidSelected(ui::ViewController& picker, const base::DictionaryRef& place) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  int numberOfComponents(ui::PickerView&) override { return 1; }
  int numberOfRows(ui::PickerView&, int) override { return static_cast<int>(privacyArr_.size()); }
  std::string titleForRow(ui::PickerView&, int row, int) override { return privacyArr_[row]; }
  void didSelectRow(ui::PickerView&, int row, int) override { privacytype_ = row; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 protected:
  ui::ViewRef loadView() override;
  double facePanelRest() override { return panelTop(); }
  void tokenRemoved(ui::TextView& view) override { textViewDidChange(view); }
  void deleteKeyUsed() override { textViewDidChange(*inputAreaView_); }

 private:
  static std::shared_ptr<ZAWriteRecordController> open(const std::shared_ptr<ui::ViewController>& controller,
                                                       int type);
  std::string defaultPrompt() const;
  double panelTop() const;
  void createPickerView();
  void switchPickerView(bool show);
  // Text put into the input by code, with the tokens it holds (none by default).
  void setEditorText(const std::string& text, const std::vector<EditorTokens::Token>& tokens = {});
  void _loadLocationInfo(const base::DictionaryRef& place);
  void _clearLocation();
  void moveShareButtonsUnderPlace();
  void close();
  void updateShareButtons();
  std::shared_ptr<ZAWriteRecordController> self();

  int controlType_ = kRecord;
  std::vector<std::string> privacyArr_;
  int privacytype_ = 0;
  bool pirvacyViewIsShow_ = false;
  bool oldMapViewHidden_ = false;
  bool openingRecord_ = true;
  std::string picUrlString_;
  gfx::Image picture_;
  ComposerPlace place_{{7, 7, 280, 103}, 153};
  std::shared_ptr<ComposerPhotoFlow> photoFlow_;
  std::shared_ptr<ZAUIPlaceHolderTextView> inputAreaView_;
  std::shared_ptr<ui::ImageView> inputBgImage_, inputBgImageBottom_, imageViewOfLine1_, imageViewOfLine2_;
  std::shared_ptr<ui::View> viewOfExitkeyBroad_;
  std::shared_ptr<ui::Button> buttonOfPhoto_, buttonOfEmotion_, buttonOfAt_, buttonOfPrivacyControl_,
      snsShareButton_, sinaButton_, qqButton_, sendButton_, cancelButton_, privacyButton_;
  std::shared_ptr<ui::Label> titleLabel_;
  compose_views::PictureHolder pictureHolder_;
  std::shared_ptr<ui::View> pickerView_;
  std::shared_ptr<ui::PickerView> privacyPicker_;
  std::shared_ptr<ui::ActionSheet> actionSheet_;
  std::unique_ptr<ZASnsShare> sns_;
};
