#pragma once

// The voice composer: the user records a clip of up to 90 seconds, replays it and
// posts it as a record, always visible to everybody, with a text (by default a
// hashtag), at most one picture, a place, mentions and faces, and optionally the
// hot voice topic. States: 0 ready, 1 recording, 2 recorded.
//
// The clip is recorded into the record upload's own folder, so clearing the
// picture cache never loses a queued clip; posting moves it to the name the
// upload keeps, and an abandoned or too short clip is deleted.

#include <cstdint>
#include <memory>
#include <string>

#include "compose/ComposeViews.h"
#include "compose/ComposerPhotoFlow.h"
#include "compose/ComposerPlace.h"
#include "compose/ComposerTextEditing.h"
#include "compose/VoiceRecordPanel.h"
#include "compose/ZAComposerHooks.h"
#include "compose/ZAVoiceTopic.h"
#include "core/AudioRecord.h"
#include "feed/ZAPictureDetailViewing.h"
#include "frame/ZA3ViewController.h"
#include "layout/ZAUIPlaceHolderTextView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class ZEAudioPlayerView;

class ZAAudioViewController : public ZA3ViewController,
                              public AudioRecordDelegate,
                              public ComposerTextEditing,
                              public ZALBSDetailControllerDelegate,
                              public ui::ActionSheetDelegate,
                              public ZAPictureDetailSourceDelegate,
                              public ZAPictureDetailViewDelegate {
 public:
  // Escape and the mouse's back button: as the close or cancel button at the top left, whichever is shown.
  bool backOrCancel() override;
  enum class State { kUnset = -1, kReady = 0, kRecording = 1, kRecorded = 2 };
  static constexpr std::size_t kMaxLength = 400;
  static constexpr std::uint32_t kMaxRecordMs = 90000;
  static constexpr const char* kDefaultTitle = "#手机桔瓦发语音#";
  static constexpr const char* kTooShort = "录音过短";
  static constexpr int kLocationSheetTag = 1001;
  static constexpr double kVolumeHeight = VoiceRecordPanel::kVolumeHeight;
  static constexpr double kVolumeBottom = VoiceRecordPanel::kVolumeBottom;
  static constexpr double kRingPeriod = VoiceRecordPanel::kRingPeriod;

  ZAAudioViewController();
  ~ZAAudioViewController() override;

  // Presents the composer in a navigation controller of its own, bar hidden. An
  // empty title becomes kDefaultTitle.
  static std::shared_ptr<ZAAudioViewController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller, const std::string& topicTitle, bool checkTopic);

  void setTopic(const ZAVoiceTopic& topic);

  // --- State ---
  State state() const { return state_; }
  void setState(State state);
  const std::string& filepath() const { return filepath_; }
  std::int32_t recordDuration() const { return recordDuration_; }
  const std::string& strTopicTitle() const { return strTopicTitle_; }
  bool checkTopic() const { return checkTopic_; }
  bool topicChecked() const { return topicChecked_; }
  const base::DictionaryRef& locationInfo() const { return place_.info(); }
  bool hasPicture() const;
  bool emotionalViewIsShow() const { return facePanelShown(); }

  // --- Views ---
  ZAUIPlaceHolderTextView& inputAreaView();
  ui::Label& recordTime() { return recordPanel_.time(); }
  ui::ProgressView& recordProgress() { return recordPanel_.progress(); }
  ui::View& volume() { return recordPanel_.level(); }
  ui::View& volumeView() { return recordPanel_.meter(); }
  ui::View& topicView() { return *topicView_; }
  ui::Label& topicTitle() { return *topicTitle_; }
  ui::View& recordView() { return recordPanel_.panel(); }
  ui::View& ring(int i) { return recordPanel_.ring(i); }
  ui::Label& labelOfLocation() { return *place_.bar().label; }
  ui::Button& buttonOfLocation() { return *place_.bar().button; }
  ui::Button& recordButton() { return recordPanel_.button(); }
  ZEAudioPlayerView& playerView() { return *playerView_; }
  ui::ActionSheet* actionSheet() const { return actionSheet_.get(); }

  // --- Actions ---
  void audioRecordStart();
  void audioRecordStop();
  void cancel();
  void upload();
  void checkBoxSelected();
  void toEmotional() { toggleFacePanel(); }
  void toFriend();
  void toLocation();
  void pickImage();
  void exitKeyBroadClicked() { exitKeyboard(); }
  void hideTopic();
  void exit();
  void showTopic();
  // The level on the meter's scale (-160 to 0); `flicker` is the random 0 or 1.
  void setPower(std::int32_t level, int flicker) { recordPanel_.setPower(level, flicker); }
  void setPower(std::int32_t level) { recordPanel_.setPower(level); }
  // Height of the meter for a level and flicker.
  static double volumeHeightForLevel(std::int32_t level, int flicker) {
    return VoiceRecordPanel::volumeHeightForLevel(level, flicker);
  }
  // Scale and opacity of ring `ring` (0 to 2) at `t` seconds into its period.
  static std::pair<double, double> ringFrame(int ring, double t) {
    return VoiceRecordPanel::ringFrame(ring, t);
  }
  void useImage(const gfx::Image& image);
  void removePicture();
  // The attached picture full screen, opened from its button; its back button closes
  // it into the button again, its delete button removes the picture.
  void showPicture();
  const std::shared_ptr<ZAPictureDetailViewing>& pictureDetailView() const { return pictureDetailView_; }
  int ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) override { return hasPicture() ? 1 : 0; }
  ZAPictureDetailPicture ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&, ui::IndexPath path) override;
  void ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int row) override;
  void ZAPictureDetailRightButtonClick(ZAPictureDetailViewing& viewer, int row) override;
  void ZAPictureDetailDidHide(ZAPictureDetailViewing& viewer) override;

  // --- Delegates ---
  void recorderTimechanged(std::uint32_t timeMs, std::int32_t level) override;
  void recorderFinished() override;
  void recorderErrorOccur(const std::string& message) override;
  void lbsDetailControllerDidSelected(ui::ViewController& picker, const base::DictionaryRef& place) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

  void viewDidLoad() override;

 protected:
  ui::ViewRef loadView() override;
  double facePanelRest() override { return screenHeight() - 20; }
  // The text kept for the next clip loses the removed token too.
  void tokenRemoved(ui::TextView& view) override { text_ = view.text(); }
  void deleteKeyUsed() override { postTextChanged(); }

 private:
  std::shared_ptr<ZAAudioViewController> self();
  double screenHeight() const;
  void discardClip();
  void showTooShort();
  void loadLocation(const base::DictionaryRef& place);
  void clearLocation();
  void close();
  void readCachedTopic();

  State state_ = State::kUnset;
  std::string filepath_;
  std::int32_t recordDuration_ = 0;
  std::string text_;
  std::string strTopicTitle_ = kDefaultTitle;
  bool checkTopic_ = false;
  // A recorder error was shown: the finish that follows says nothing more.
  bool errorShown_ = false;
  bool topicChecked_ = false;
  ZAVoiceTopic topic_;
  gfx::Image picture_;
  std::shared_ptr<ZAPictureDetailViewing> pictureDetailView_;
  base::ScopedObservation pictureDetailHooks_;
  ComposerPlace place_{{7, 7, 280, 106}, 153};
  std::shared_ptr<ComposerPhotoFlow> photoFlow_;
  std::shared_ptr<ui::View> topicView_, exitKeybroad_, bottomBackground_;
  VoiceRecordPanel recordPanel_;
  std::shared_ptr<ui::ImageView> topicViewBackground_, checkBoxImage_, inputBgImage_;
  std::shared_ptr<ui::Label> topicTitle_, topicContent_, titleLabel_;
  std::shared_ptr<ui::Button> checkBox_, buttonOfAt_, buttonOfEmotion_, buttonOfPhoto_, exitButton_,
      cancelButton_, sendButton_, hideTopicButton_;
  compose_views::PictureHolder pictureHolder_;
  std::shared_ptr<ZAUIPlaceHolderTextView> inputAreaView_;
  std::shared_ptr<ZEAudioPlayerView> playerView_;
  std::shared_ptr<ui::ActionSheet> actionSheet_;
};
