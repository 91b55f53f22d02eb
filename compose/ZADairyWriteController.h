/*
 * Declares a view controller that is its own delegate for the title, the text, the face panel, the
 * place picker and the action sheets, so their callbacks meet in one object that holds the state.
 * The text view and tokens_ describe the same content and have to change together. Most work
 * passes through the private helpers, which keep the submit button, the panel and the keyboard
 * consistent.
 */
#pragma once

// The diary composer: a title, a text with faces and an optional place; posted
// through the upload queue. An unfinished entry is kept as the signed-in user's
// draft when the user asks for it on leaving.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "compose/ZAComposerHooks.h"
#include "layout/EditorTokens.h"
#include "layout/ZAFaceInputView.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class ZADairyWriteController : public ui::ViewController,
                               public ui::TextFieldDelegate,
                               public ui::TextViewDelegate,
                               public ZAFaceInputViewDelegate,
                               public ZALBSDetailControllerDelegate,
                               public ui::ActionSheetDelegate {
 public:
  // Escape and the mouse's back button: as the cancel button.
  bool backOrCancel() override;
  static constexpr std::size_t kTitleLimit = 50;
  static constexpr std::size_t kTextLimit = 10000;
  static constexpr const char* kDraftFileName = "myDairytmpinfo.data";
  // Larger drafts are moved aside as damaged: the title and text fit well within.
  static constexpr std::uintmax_t kMaxDraftBytes = std::uintmax_t(1) << 20;
  // Both sheets report to clickedButtonAtIndex(); this tag marks the place sheet.
  static constexpr int kLocationSheetTag = 1001;

  static std::shared_ptr<ZADairyWriteController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller);
  // Reads the uid at each call, so after a change of user the same composer would use the other
  // user's folder.
  static std::optional<std::filesystem::path> draftPath();

  ui::TextField& textfieldOfTitle();
  ZAUIPlaceHolderTextView& textviewOfContent();
  // Unlike the two getters above, this one and the next two do not load the view, which must be
  // loaded before they are called.
  ui::Button& buttonOfLocation() { return *buttonOfLocation_; }
  ui::Button& submitButton() { return *submitButton_; }
  ZAFaceInputView& zafaceinput() { return *zafaceinput_; }
  bool emotionalViewIsShow() const { return emotionalViewIsShow_; }
  // Empty rather than null while no place is chosen.
  const base::DictionaryRef& locationInfo() const { return locationInfo_; }
  // The sheet opened last, null before the first one; it is not reset when a sheet closes.
  ui::ActionSheet* actionSheet() const { return actionSheet_.get(); }

  void toEmotion();
  void toLocation();
  void _onRightNavigationButtonClick();
  void _onLeftNavigationButtonClick();
  void savetocache();
  void loadfromcache();
  void clearCache();
  bool checkSaveToCache() const;

  bool shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                              const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField&) override { beginEditing(); }
  void textFieldDidEndEditing(ui::TextField&) override { updateSubmit(); }
  bool shouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& replacement) override;
  void textViewDidChange(ui::TextView&) override { updateSubmit(); }
  void textViewDidBeginEditing(ui::TextView&) override { beginEditing(); }
  void faceInputViewFaceSelect(ZAFaceInputView&, const std::string& faceName) override;
  void faceInputViewBackWord(ZAFaceInputView&, const ZAFaceInputSubViewItem*) override;
  // Return on the panel just lowers it: no line break is inserted and the keyboard is not brought
  // back.
  void faceInputViewReturnEntered(ZAFaceInputView&, const ZAFaceInputSubViewItem*) override {
    switchEmotion(false);
  }
  void lbsDetailControllerDidSelected(ui::ViewController& picker, const base::DictionaryRef& place) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

  void viewDidLoad() override;

 protected:
  ui::ViewRef loadView() override;

 private:
  void updateSubmit();
  void beginEditing();
  void switchEmotion(bool show);
  void close();
  double screenHeight() const;

  std::shared_ptr<ui::TextField> textfieldOfTitle_;
  std::shared_ptr<ZAUIPlaceHolderTextView> textviewOfContent_;
  // Has to be updated with each change of the text, since wireText() and the draft rely on the two
  // matching.
  EditorTokens tokens_;
  std::shared_ptr<ui::ImageView> imageViewOfInputBackground_;
  // Lies behind the inputs and catches the taps that end editing.
  std::shared_ptr<ui::View> viewOfExitKeyBroad_;
  std::shared_ptr<ui::Button> buttonOfLocation_, buttonOfEmotion_, submitButton_;
  std::shared_ptr<ZAFaceInputView> zafaceinput_;
  // Replaced as a whole when the place changes, not edited in place.
  base::DictionaryRef locationInfo_ = base::Dictionary::make();
  // Created once in viewDidLoad(), then attached when editing begins and detached by its own tap.
  std::shared_ptr<ui::GestureRecognizer> viewClickRecognizer_;
  bool emotionalViewIsShow_ = false;
  std::shared_ptr<ui::ActionSheet> actionSheet_;
};
