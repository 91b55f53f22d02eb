#pragma once

// The group post composer: a text with faces and mentions, up to nine pictures
// (one from the filter camera or several from the albums) and, in voice mode, one
// voice clip of at most 90 seconds. Send queues one "ZATeamPostTopic" upload and
// closes; the group page patches its lists when the upload succeeds. Leaving with
// content offers to keep the text and the first picture as this composer's own
// draft. Voice states: 0 no clip, 1 recording, 2 clip recorded.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compose/ComposerPhotoFlow.h"
#include "compose/ComposerTextEditing.h"
#include "compose/VoiceRecordPanel.h"
#include "compose/ZAComposerHooks.h"
#include "core/AudioRecord.h"
#include "feed/ZAPictureDetailViewing.h"
#include "frame/ZA3ViewController.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZEAudioPlayerView;

class ZATeamWriteMessageViewController : public ZA3ViewController,
                                         public AudioRecordDelegate,
                                         public ComposerTextEditing,
                                         public ZAPictureDetailSourceDelegate,
                                         public ZAPictureDetailViewDelegate,
                                         public ui::ActionSheetDelegate {
 public:
  // Escape and the mouse's back button: as the back button.
  bool backOrCancel() override;
  enum State : int { kNoClip = 0, kRecording = 1, kRecorded = 2 };
  static constexpr std::size_t kMaxLength = 1000;
  static constexpr int kMaxPictures = 9;
  static constexpr std::uint32_t kMaxRecordMs = 90000;
  static constexpr const char* kDraftFileName = "myTeamTopictmpinfo.data";
  static constexpr const char* kEmptyPost = "发言不能为空";
  static constexpr const char* kNeedsClip = "请先录音";
  static constexpr const char* kTooShort = "录音过短";
  static constexpr int kLeaveSheetTag = 1;
  static constexpr int kCancelSheetTag = 2;

  ZATeamWriteMessageViewController();
  ~ZATeamWriteMessageViewController() override;

  // Presents the composer in a navigation controller of its own (bar hidden) over
  // the controller, animated.
  static std::shared_ptr<ZATeamWriteMessageViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller, const std::string& gid,
      const std::string& defaultString, bool audio);

  // This composer's draft file; none while nobody is signed in.
  static std::optional<std::filesystem::path> draftPath();

  // --- State ---
  const std::string& gid() const { return gid_; }
  const std::string& defaultString() const { return defaultString_; }
  bool useAudio() const { return useAudio_; }
  const std::vector<gfx::Image>& images() const { return images_; }
  int state() const { return state_; }
  std::int32_t recordDuration() const { return recordDuration_; }
  const std::string& filepath() const { return filepath_; }
  bool emotionalViewIsShow() const { return facePanelShown(); }
  // Whether the picture holder is shown.
  bool pictureShown() const;
  std::shared_ptr<ui::ViewController> imagePickerController() const {
    return photoFlow_ ? photoFlow_->picker() : nullptr;
  }

  // --- Views ---
  ZAUIPlaceHolderTextView& inputTextView();
  ui::Button& sendButton() { return *sendButton_; }
  ui::Button& imageButton() { return *imageButton_; }
  ui::Label& imageLabel() { return *imageLabel_; }
  ui::View& imageHolder() { return *imageHolder_; }
  ui::Label& recordTime() { return recordPanel_.time(); }
  ui::ProgressView& recordProgress() { return recordPanel_.progress(); }
  ui::View& recordView() { return recordPanel_.panel(); }
  ui::View& volume() { return recordPanel_.level(); }
  ui::Button& recordButton() { return recordPanel_.button(); }
  ZEAudioPlayerView& playerView() { return *playerView_; }
  ZAFaceInputView* emoticonInput() const { return facePanel(); }
  ui::ActionSheet* actionSheet() const { return actionSheet_.get(); }
  ZAPictureDetailViewing* pictureDetailView() const { return pictureDetailView_.get(); }

  // --- Actions ---
  void leftButtonClicked();
  void rightButtonClicked();
  void toPhoto();
  void toEmotional() { toggleFacePanel(); }
  void toSelectFriends();
  void audioRecordStart();
  void audioRecordStop();
  void cancel();
  void exit();
  void imageClicked();
  void exitKeybroadClicked() { exitKeyboard(); }

  // --- Pictures ---
  // The pictures the album picker chose, in order; the first is shown.
  void useAlbumPictures(const std::vector<gfx::Image>& pictures);
  // A picture from the camera (through the filter): it replaces every picture.
  void useProcessPhoto(const gfx::Image& picture);
  void insertImage(const gfx::Image& picture);
  // Removes the picture at `row` (nothing for a row outside the list).
  void deletePicture(int row);

  // --- Recording ---
  void setState(int state);
  void setPower(std::int32_t power) { recordPanel_.setPower(power); }

  // --- Draft ---
  void saveToCache();
  void loadFromCache();
  void clearCache();
  bool canSaveToCache() const;

  // --- Delegates ---
  void textViewDidChange(ui::TextView& view) override;
  // No mention from an empty pick; the send button is not re-read.
  void zaFriendSelectDidSelected(ui::ViewController& picker, const base::ArrayRef& result) override;
  void recorderTimechanged(std::uint32_t timeMs, std::int32_t level) override;
  void recorderFinished() override;
  void recorderErrorOccur(const std::string& message) override;
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) override;
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&, ui::IndexPath path) override;
  void ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing&, int row) override;
  // The viewer closes as its left button closes it.
  bool ZAPictureDetailBackClick(ZAPictureDetailViewing& viewer, int row) override {
    ZAPictureDetailLeftButtonClick(viewer, row);
    return true;
  }
  void ZAPictureDetailRightButtonClick(ZAPictureDetailViewing&, int row) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 protected:
  ui::ViewRef loadView() override;
  double facePanelRest() override { return screenHeight() - 20; }
  // Return sends.
  void returnPressed() override { rightButtonClicked(); }

 private:
  std::shared_ptr<ZATeamWriteMessageViewController> self();
  double screenHeight() const;
  void updateSendButton();
  void showFailure(const std::string& text);
  void discardClip();
  void hidePicture();
  void closeViewer();
  void close();

  std::string gid_;
  std::string defaultString_;
  bool useAudio_ = false;
  std::vector<gfx::Image> images_;
  int state_ = kNoClip;
  std::int32_t recordDuration_ = 0;
  std::string filepath_;
  std::shared_ptr<ComposerPhotoFlow> photoFlow_;
  std::shared_ptr<ZAUIPlaceHolderTextView> inputTextView_;
  std::shared_ptr<ui::ImageView> inputImageView_, inputBottomImageView_, imageHolder_, bottomBackground_;
  std::shared_ptr<ui::View> exitKeyboard_;
  VoiceRecordPanel recordPanel_;
  std::shared_ptr<ui::Label> imageLabel_;
  std::shared_ptr<ui::Button> sendButton_, backButton_, buttonOfPhoto_, buttonOfEmotion_,
      buttonOfSelectFriends_, imageButton_, cancelButton_, closeButton_;
  std::shared_ptr<ZEAudioPlayerView> playerView_;
  std::shared_ptr<ui::ActionSheet> actionSheet_;
  std::shared_ptr<ZAPictureDetailViewing> pictureDetailView_;
  base::ScopedObservation pictureDetailHooks_;
};
