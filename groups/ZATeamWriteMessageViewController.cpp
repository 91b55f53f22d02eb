/*
 * Composes one post to a group: text with mentions, pictures and, in voice mode, a recorded clip,
 * sent as a single upload task. presentFromController fixes the group, the placeholder and the
 * mode before the view is built. A voice post moves through state_, from kNoClip to kRecording to
 * kRecorded, driven by touches on the record button and by the audio manager's callbacks. The
 * clip's file belongs to the controller while filepath_ is set, so whoever closes the page first
 * either discards the clip or hands it to the post. Leaving without sending can keep the text, its
 * mention tokens and one picture as a draft, which viewDidLoad reads back.
 */
#include "groups/ZATeamWriteMessageViewController.h"

#include <algorithm>

#include "compose/ComposeViews.h"
#include "compose/ComposerDraft.h"
#include "compose/ZAComposerLaunching.h"
#include "compose/ZAComposerText.h"
#include "compose/ZEAudioPlayerView.h"
#include "core/AudioManager.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEDataManager.h"
#include "core/ZEEncode.h"
#include "core/ZETask.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "groups/ZATeamPostTopic.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Id.h"
#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/base/WeakCallback.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using compose_views::image;
using compose_views::stretchable;
using Ctl = ZATeamWriteMessageViewController;

// Opened by name with {"gid", "defaultString", "audio"}.
struct TeamPostLauncher : ZAComposerLaunching {
  void presentFromController(const std::shared_ptr<ui::ViewController>& controller,
                             const base::Value& arguments) override {
    ZEJson a = ZEJson::jsonWithObject(arguments);
    Ctl::presentFromController(controller, base::Id::textOf(a.getObjectForKey("gid")),
                               std::string(a.getStringForKey("defaultString")), a.getBoolForKey("audio"));
  }
};

// Touches the width alone, so the text keeps its place and height when a picture comes or goes.
void setWidth(ui::View& view, double width) {
  auto f = view.frame();
  view.setFrame({f.origin.x, f.origin.y, width, f.size.height});
}

// The recordings wait in the post upload's folder, where its files live.
std::string clipFolder() {
  // An unknown category gives an empty path, which audioRecordStart takes as a reason not to
  // record.
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamPostTopic::kCategory);
  return category ? category->getCacheDir() : std::string();
}

// The text starts at x 12, so 238 ends it at 250, 4 points short of the picture holder at 254. The
// full 287 ends at 299, inside the input background, whose right edge is 312.
constexpr double kTextWidth = 287, kTextWidthWithPicture = 238;

}  // namespace

// The controller's name leads to the launcher, so a caller who creates by that name gets the
// object that unpacks the arguments, not a bare composer.
TAVELO_REGISTER_CLASS_NAMED(TeamPostLauncher, "ZATeamWriteMessageViewController");

Ctl::ZATeamWriteMessageViewController() = default;

Ctl::~ZATeamWriteMessageViewController() {
  auto& manager = AudioManager::sharedInstance();
  if (state_ == kRecording) manager.stopRecording();
  // The audio manager keeps its record delegate without owning it.
  if (manager.audioRecordDelegate().get() == static_cast<AudioRecordDelegate*>(this))
    manager.setAudioRecordDelegate({});
  // Unlike in close(), the view may never have been loaded here, so the player can be null.
  if (playerView_) playerView_->stop();
  // The sheet was given a plain `this` to report to, so it is taken down before the controller is
  // gone.
  if (actionSheet_) actionSheet_->dismissWithClickedButtonIndex(-1, false);
}

// Works only while a shared_ptr owns the controller, as presentFromController arranges.
std::shared_ptr<Ctl> Ctl::self() { return base::sharedFrom<Ctl>(this); }

double Ctl::screenHeight() const { return ui::Screen::main().bounds().size.height; }

// --- Opening and closing ---

std::shared_ptr<Ctl> Ctl::presentFromController(const std::shared_ptr<ui::ViewController>& controller,
                                                const std::string& gid, const std::string& defaultString,
                                                bool audio) {
  auto composer = std::make_shared<Ctl>();
  // These three must be set before view() runs: loadView takes the text height from useAudio_, and
  // viewDidLoad reads both the mode and the placeholder.
  composer->defaultString_ = defaultString;
  composer->gid_ = gid;
  composer->useAudio_ = audio;
  auto navigation = std::make_shared<ui::NavigationController>(composer);
  navigation->setNavigationBarHidden(true);
  ZANavigationButtonHelper::addShadow(*navigation);
  composer->view();
  // With no controller nothing is presented, but the composer is still returned.
  if (controller) controller->presentViewController(navigation, true);
  return composer;
}

// Needs a loaded view, as the player is used unchecked. It leaves the clip's file alone: exit()
// and the leave paths discard it first, and sending clears filepath_ instead.
void Ctl::close() {
  playerView_->stop();
  auto& manager = AudioManager::sharedInstance();
  if (state_ == kRecording) manager.stopRecording();
  if (manager.audioRecordDelegate().get() == static_cast<AudioRecordDelegate*>(this))
    manager.setAudioRecordDelegate({});
  // presentFromController wraps the composer in a navigation controller, so that is what must be
  // dismissed; the other branch serves a composer shown without one.
  if (auto* navigation = navigationController())
    navigation->dismissViewController(true);
  else
    dismissViewController(true);
}

// --- View ---

ZAUIPlaceHolderTextView& Ctl::inputTextView() {
  // Loads the view if need be, since the text view does not exist before loadView.
  view();
  return *inputTextView_;
}

ui::ViewRef Ctl::loadView() {
  const double height = screenHeight();
  // A voice post gives up text height for the replay bar: 56 + 58 + 44 puts the bottom of the
  // input at 158, against 56 + 108 = 164 for a text post. The player, at y 120 and 36 high, fits
  // the band from 114 to 158.
  const double textHeight = useAudio_ ? 58 : 108;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  compose_views::tileBackground(*root);

  // Added before the other controls, so it lies beneath them and is reached only where none of
  // them covers it.
  exitKeyboard_ = std::make_shared<ui::View>(root->bounds());
  root->addSubview(exitKeyboard_);

  auto header = compose_views::darkBar(compose_views::titleLabel("发言", 120));
  root->addSubview(header);
  auto barButton = [&](const char* text, double x, void (Ctl::*action)()) {
    auto b = compose_views::darkBarButton(text, x);
    b->addTarget(
        this, [this, action](ui::Control&) { (this->*action)(); }, ui::kTouchUpInside);
    header->addSubview(b);
    return b;
  };
  backButton_ = barButton("返回", 8, &Ctl::leftButtonClicked);
  sendButton_ = barButton("发送", 256, &Ctl::rightButtonClicked);

  // The text, the replay bar (voice) and the attached picture.
  const double inputBottom = 56 + textHeight + (useAudio_ ? 44 : 0);
  inputImageView_ = std::make_shared<ui::ImageView>(stretchable("upload_photos_bg_topinput@2x.png", 10, 16));
  inputImageView_->setFrame({8, 52, 304, inputBottom - 52});
  root->addSubview(inputImageView_);
  inputTextView_ = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(12, 56, kTextWidth, textHeight));
  inputTextView_->setBackgroundColor(gfx::Color::clear());
  inputTextView_->setFont(gfx::Font::systemFont(15));
  setUpTextEditing(*this, inputTextView_, exitKeyboard_,
                   {.maxLength = kMaxLength, .deleteKey = DeleteKey::kFromCharBefore});
  root->addSubview(inputTextView_);
  imageHolder_ = std::make_shared<ui::ImageView>(stretchable("Record_bg_photo@2x.png", 8, 8));
  imageHolder_->setFrame({254, 60, 54, 54});
  imageHolder_->setUserInteractionEnabled(true);
  imageHolder_->setHidden(true);
  root->addSubview(imageHolder_);
  // It is a child of the root and not of the holder, so insertImage can fly it in from outside the
  // holder in root coordinates. This first frame is replaced there before the button is shown.
  imageButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(5, 5, 44, 44));
  imageButton_->imageView().setContentMode(ui::ContentMode::ScaleAspectFill);
  // A filled picture stays inside its frame.
  imageButton_->setClipsToBounds(true);
  imageButton_->setHidden(true);
  imageButton_->addTarget(
      this, [this](ui::Control&) { imageClicked(); }, ui::kTouchUpInside);
  root->addSubview(imageButton_);
  imageLabel_ = std::make_shared<ui::Label>(gfx::Rect(259, 99, 44, 10));
  imageLabel_->setFont(gfx::Font::systemFont(8));
  imageLabel_->setTextColor(gfx::Color::white());
  imageLabel_->setBackgroundColor(gfx::Color::black());
  imageLabel_->setTextAlignment(ui::TextAlignment::Center);
  imageLabel_->setAlpha(0);
  imageLabel_->setHidden(true);
  root->addSubview(imageLabel_);

  // The tools under the text.
  inputBottomImageView_ = std::make_shared<ui::ImageView>(stretchable("Record_bg_bottom@2x.png", 6, 10));
  inputBottomImageView_->setFrame({8, inputBottom, 304, 40});
  root->addSubview(inputBottomImageView_);
  auto tool = [&](const char* name, double x, void (Ctl::*action)()) {
    auto b = compose_views::toolButton(name, {x, inputBottom + 2, 44, 36});
    b->addTarget(
        this, [this, action](ui::Control&) { (this->*action)(); }, ui::kTouchUpInside);
    root->addSubview(b);
    return b;
  };
  buttonOfPhoto_ = tool("Record_btn_photo@2x.png", 14, &Ctl::toPhoto);
  buttonOfEmotion_ = tool("Record_btn_emotion@2x.png", 62, &Ctl::toEmotional);
  buttonOfSelectFriends_ = tool("globle_@_btn@2x.png", 110, &Ctl::toSelectFriends);

  bottomBackground_ = std::make_shared<ui::ImageView>(image("global_bottom_bg@2x.png"));
  bottomBackground_->setFrame({0, height - 44, 320, 44});
  root->addSubview(bottomBackground_);

  // The recorder over everything below the bar until a clip is recorded.
  recordPanel_.build(*root, height);
  playerView_ = std::make_shared<ZEAudioPlayerView>(gfx::Rect(23, 120, 204, 36));
  // recordPanel_.build must have run by now, because the player and the retake button are slipped
  // in beneath the recorder's ground, which covers them until setState(kRecorded) fades it out.
  root->insertSubviewBelow(playerView_, &recordPanel_.ground());
  cancelButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(236, 120, 72, 36));
  cancelButton_->setBackgroundImage(stretchable("Record_btn_location@2x.png", 5, 5), ui::kStateNormal);
  cancelButton_->setTitle("重录");
  cancelButton_->setFont(gfx::Font::boldSystemFont(14));
  cancelButton_->setTitleColor(gfx::Color::hex(0x444444));
  cancelButton_->addTarget(
      this, [this](ui::Control&) { cancel(); }, ui::kTouchUpInside);
  root->insertSubviewBelow(cancelButton_, &recordPanel_.ground());
  // Held to record, let go to stop.
  recordPanel_.button().addTarget(
      this, [this](ui::Control&) { audioRecordStart(); }, ui::kTouchDown);
  // Both kinds of release count, so a finger that slid off the button before lifting still ends
  // the recording.
  recordPanel_.button().addTarget(
      this, [this](ui::Control&) { audioRecordStop(); }, ui::kTouchUpInside | ui::kTouchUpOutside);
  const gfx::Point centre = VoiceRecordPanel::kCentre;
  auto hint = std::make_shared<ui::Label>(gfx::Rect(0, centre.y + 56, 320, 20));
  hint->setBackgroundColor(gfx::Color::clear());
  hint->setFont(gfx::Font::systemFont(13));
  hint->setTextColor(gfx::Color::hex(0xAAAAAA));
  hint->setTextAlignment(ui::TextAlignment::Center);
  hint->setText("按住录音，最长90秒");
  // The hint and the close button sit on the panel, so hiding or fading the panel takes them
  // along.
  recordPanel_.panel().addSubview(hint);
  closeButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(120, centre.y + 90, 80, 30));
  closeButton_->setBackgroundImage(stretchable("Record_btn_location@2x.png", 5, 5), ui::kStateNormal);
  closeButton_->setTitle("关闭");
  closeButton_->setFont(gfx::Font::boldSystemFont(14));
  closeButton_->setTitleColor(gfx::Color::hex(0x444444));
  closeButton_->addTarget(
      this, [this](ui::Control&) { exit(); }, ui::kTouchUpInside);
  recordPanel_.panel().addSubview(closeButton_);
  return root;
}

void Ctl::viewDidLoad() {
  // Only a placeholder: it is not part of text(), so it neither enables sending nor counts as
  // something to save.
  inputTextView_->setPlaceholder(defaultString_);
  auto& layer = inputTextView_->layer();
  layer.shadowColor = gfx::Color::white();
  layer.shadowOffset = {0, 1};
  layer.shadowOpacity = 0.75;
  layer.shadowRadius = 1.0;
  if (useAudio_) {
    setState(kNoClip);
    ZALogService::sharedInstance().recordNewFunc(std::string("ugcvoice"));
  } else {
    // loadView builds the player and the recorder in both modes, which lets close(), insertImage
    // and others call playerView_ unchecked. A text post merely hides them.
    playerView_->setHidden(true);
    cancelButton_->setHidden(true);
    recordPanel_.panel().setAlpha(0);
    recordPanel_.panel().setHidden(true);
    recordPanel_.ground().setAlpha(0);
    recordPanel_.ground().setHidden(true);
  }
  // Must follow setState(kNoClip), which hides the picture views; a draft's picture loaded earlier
  // would disappear again.
  loadFromCache();
  // Decides afresh after the draft: loadFromCache enables the button for any text, and a draft of
  // blanks alone disables it again here in a text post.
  updateSendButton();
}

void Ctl::viewDidAppear(bool) {
  // In voice mode the recorder comes first; setState(kRecorded) brings up the keyboard once there
  // is a clip.
  if (!useAudio_) inputTextView_->becomeFirstResponder();
}

// --- Send button and text ---

bool Ctl::pictureShown() const { return imageHolder_ && !imageHolder_->isHidden(); }

void Ctl::updateSendButton() {
  // A voice post keeps the button enabled even without a clip, and rightButtonClicked then tells
  // the user what is missing.
  if (pictureShown() || useAudio_) {
    sendButton_->setEnabled(true);
    return;
  }
  // Blanks do not count: a text post holding two spaces trims to nothing and cannot be sent.
  sendButton_->setEnabled(!base::trimmed(inputTextView_->text()).empty());
}

void Ctl::textViewDidChange(ui::TextView&) { updateSendButton(); }

// --- Mentions ---

void Ctl::toSelectFriends() {
  ZALogService::sharedInstance().recordNewFunc(std::string("atfriends"));
  openFriendPicker();
}

void Ctl::zaFriendSelectDidSelected(ui::ViewController&, const base::ArrayRef& result) {
  if (!result || result->empty()) return;
  // The tokens must change together with the text, since wireText combines the two when the post
  // is sent.
  composer_text::insertMentions(tokens_, *inputTextView_, result);
  postTextChanged();
}

// --- Pictures ---

void Ctl::toPhoto() {
  playerView_->stop();
  // Built on first use and kept for later taps. It comes back through useProcessPhoto with one
  // picture or through useAlbumPictures with several.
  if (!photoFlow_) {
    photoFlow_ = ComposerPhotoFlow::create(self(), base::weakly(this, &Ctl::useProcessPhoto));
    photoFlow_->allowSeveralAlbumPictures(kMaxPictures, base::weakly(this, &Ctl::useAlbumPictures));
  }
  photoFlow_->start();
}

void Ctl::useAlbumPictures(const std::vector<gfx::Image>& pictures) {
  // An empty choice leaves the pictures already attached as they are.
  if (pictures.empty()) return;
  // A new choice replaces the earlier pictures instead of adding to them, and whatever exceeds
  // kMaxPictures is cut from the end.
  images_.assign(pictures.begin(), pictures.begin() + std::min<std::size_t>(pictures.size(), kMaxPictures));
  insertImage(images_.front());
}

void Ctl::useProcessPhoto(const gfx::Image& picture) {
  if (picture.isNull()) return;
  images_ = {picture};
  insertImage(picture);
}

// Shows the thumbnail and its count, so callers must fill images_ first: the label is made from
// its size.
void Ctl::insertImage(const gfx::Image& picture) {
  view();
  playerView_->stop();
  // Set directly because the holder is still hidden at this point, and updateSendButton would not
  // yet see a picture.
  sendButton_->setEnabled(true);
  setWidth(*inputTextView_, kTextWidthWithPicture);
  const gfx::Rect holder = imageHolder_->frame();
  imageButton_->setImage(picture, ui::kStateNormal);
  imageButton_->setImage(picture, ui::kStateHighlighted);
  imageButton_->setAlpha(0);
  // The flight starts 100 left of and 30 below the holder at one and a half times its size: from a
  // holder at 254, 60 of 54 by 54, the button goes from 154, 90 at 81 by 81 to 259, 65 at 44 by
  // 44.
  imageButton_->setFrame(
      {holder.origin.x - 100, holder.origin.y + 30, 1.5 * holder.size.width, 1.5 * holder.size.height});
  imageButton_->setHidden(false);
  imageLabel_->setText("共" + std::to_string(images_.size()) + "张");
  imageLabel_->setFrame(
      {holder.origin.x + 5, holder.origin.y + holder.size.height - 15, holder.size.width - 10, 10});
  imageHolder_->setHidden(false);
  imageLabel_->setHidden(false);
  // The animation holds the two views themselves and not the controller, so it does not depend on
  // the composer still being there.
  auto button = imageButton_;
  auto label = imageLabel_;
  const gfx::Rect to{holder.origin.x + 5, holder.origin.y + 5, holder.size.width - 10,
                     holder.size.height - 10};
  ui::Animation::animate(0.7, [button, label, to] {
    label->setAlpha(0.7);
    button->setAlpha(1);
    button->setFrame(to);
  });
}

// Clears only what is shown. deletePicture calls it once images_ is empty, then updates the send
// button, which depends on the hidden holder.
void Ctl::hidePicture() {
  imageHolder_->setHidden(true);
  imageButton_->setHidden(true);
  imageLabel_->setHidden(true);
  imageButton_->setImage(gfx::Image(), ui::kStateNormal);
  imageButton_->setImage(gfx::Image(), ui::kStateHighlighted);
  setWidth(*inputTextView_, kTextWidth);
}

void Ctl::imageClicked() {
  playerView_->stop();
  // One viewer at a time: a second tap while it is up opens nothing.
  if (pictureDetailView_ && pictureDetailView_->isOpen()) return;
  // The old viewer's hooks go before the viewer they belong to is replaced.
  pictureDetailHooks_.reset();
  pictureDetailView_ =
      base::ClassRegistry::createAs<ZAPictureDetailViewing>(ZAPictureDetailViewing::kClassName);
  // The viewer is created by name; when that gives nothing, the tap has no effect.
  if (!pictureDetailView_) return;
  pictureDetailView_->setBottomBarHidden(true);
  pictureDetailHooks_ = ZAPictureDetailViewing::hook(pictureDetailView_, this);
  gfx::Rect from = imageButton_->convertRectTo(imageButton_->bounds(), nullptr);
  // Opens with the first picture, the same one the thumbnail shows; the viewer gets the count and
  // the others through the callbacks below.
  pictureDetailView_->showInView(view().get(), from, images_.empty() ? gfx::Image() : images_.front());
}

int Ctl::ZAPictureDetailNumOfPicture(ZAPictureDetailViewing&) { return static_cast<int>(images_.size()); }

ZAPictureDetailPicture Ctl::ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&, ui::IndexPath path) {
  ZAPictureDetailPicture out;
  // A row outside the list gives an empty picture: with three pictures only rows 0 to 2 are read.
  if (path.row >= 0 && path.row < static_cast<int>(images_.size())) out.image = images_[path.row];
  return out;
}

void Ctl::closeViewer() {
  // The viewer is hidden while its hooks are still in place, and only then are both released. With
  // no viewer open this does nothing.
  if (pictureDetailView_) pictureDetailView_->hideInView();
  pictureDetailHooks_.reset();
  pictureDetailView_.reset();
}

void Ctl::ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing&, int) { closeViewer(); }

void Ctl::ZAPictureDetailRightButtonClick(ZAPictureDetailViewing& viewer, int row) {
  viewer.showDeleteIndicator(true);
  // The viewer hid the status bar: it comes back, and the shell's containers with it.
  ui::Application::shared().setStatusBarHidden(false);
  ZEFrameShell::shared().resetContainerFrame();
  // The viewer goes before the list shrinks, so it cannot ask for rows by a count that no longer
  // holds.
  closeViewer();
  deletePicture(row);
}

void Ctl::deletePicture(int row) {
  // A row out of range deletes nothing and the display is just refreshed. Deleting row 0 of three
  // makes the former row 1 the thumbnail and the label "共2张".
  if (row >= 0 && row < static_cast<int>(images_.size())) images_.erase(images_.begin() + row);
  if (!images_.empty()) {
    imageButton_->setImage(images_.front(), ui::kStateNormal);
    imageButton_->setImage(images_.front(), ui::kStateHighlighted);
    imageLabel_->setText("共" + std::to_string(images_.size()) + "张");
  } else {
    hidePicture();
  }
  updateSendButton();
}

// --- Recording ---

void Ctl::setState(int state) {
  // The views change first and state_ is written last. Going to kNoClip does not remove a clip's
  // file, so callers with a clip run discardClip beforehand.
  view();
  if (state == kNoClip) {
    recordPanel_.reset();
    playerView_->stop();
    playerView_->setHidden(true);
    cancelButton_->setHidden(true);
    imageButton_->setHidden(true);
    imageHolder_->setHidden(true);
    imageLabel_->setHidden(true);
    setWidth(*inputTextView_, kTextWidth);
  } else if (state == kRecording) {
    recordPanel_.startRings();
  } else if (state == kRecorded) {
    recordPanel_.fadeOut();
    inputTextView_->setNeedsDisplay();
    inputTextView_->becomeFirstResponder();
    playerView_->setHidden(false);
    cancelButton_->setHidden(false);
    // The duration is clamped before the cast, because -1 as an unsigned number would be
    // 4294967295 seconds.
    playerView_->setTimes(static_cast<std::uint32_t>(std::max(recordDuration_, 0)));
    playerView_->setFilePath(filepath_);
  }
  state_ = state;
}

void Ctl::audioRecordStart() {
  // A finished clip has to be dropped before a new one can start, and a touch during a recording
  // is ignored.
  if (state_ != kNoClip) return;
  // Checked before any state changes, so a failure here leaves the page ready for another try.
  std::string folder = clipFolder();
  if (folder.empty() || !base::FileUtil::makeDirs(folder)) {
    base::Log::warning("group post: no folder for the voice clip");
    return;
  }
  // Must come before the recorder starts: recorderTimechanged and recorderFinished ignore whatever
  // arrives outside kRecording.
  setState(kRecording);
  recordDuration_ = 0;
  // A new GUID for each clip keeps a recording from overwriting one that an earlier post still has
  // to upload.
  filepath_ =
      (std::filesystem::path(folder) / (ZATeamPostTopic::kRecordingPrefix + ZEEncode::GUIDString() + ".amr"))
          .string();
  auto& manager = AudioManager::sharedInstance();
  manager.setAudioRecordDelegate(std::static_pointer_cast<AudioRecordDelegate>(self()));
  manager.startRecordingAtPath(filepath_, AudioManager::kEncodingAmr);
}

void Ctl::audioRecordStop() {
  // Only asks the recorder to stop; state_ moves on when recorderFinished arrives. Letting go
  // after the time limit has already ended the clip therefore does nothing.
  if (state_ == kRecording) AudioManager::sharedInstance().stopRecording();
}

void Ctl::recorderTimechanged(std::uint32_t timeMs, std::int32_t level) {
  if (state_ != kRecording) return;
  // Whole seconds, rounded down: 2999 ms counts as 2 and 3000 ms as 3.
  recordDuration_ = static_cast<std::int32_t>(timeMs / 1000);
  recordPanel_.showRecording(timeMs, kMaxRecordMs, level);
  // Reaching exactly kMaxRecordMs already stops the recording, even if the button is still held.
  if (timeMs > kMaxRecordMs - 1) audioRecordStop();
}

void Ctl::recorderFinished() {
  if (state_ != kRecording) return;
  // With the rounding above, a clip needs at least 3000 ms: one of 2999 ms is deleted, and the
  // user is told and can record again.
  if (recordDuration_ > 2) {
    setState(kRecorded);
    return;
  }
  discardClip();
  setState(kNoClip);
  showFailure(kTooShort);
}

// Whatever was recorded is dropped and the recorder returns to its start; the message goes only to
// the log.
void Ctl::recorderErrorOccur(const std::string& message) {
  base::Log::warning("group post: recording failed: " + message);
  discardClip();
  setState(kNoClip);
}

// Does nothing without a path, which is why a clip handed to a post survives later calls. The path
// is forgotten even when the removal fails.
void Ctl::discardClip() {
  if (!filepath_.empty() && !base::FileUtil::removeIfPresent(filepath_))
    base::Log::warning("group post: a dropped voice clip could not be removed");
  filepath_.clear();
}

void Ctl::cancel() {
  playerView_->stop();
  auto* window = ui::Application::shared().keyWindow();
  // With no window to ask in, nothing is dropped and the clip stays.
  if (!window) return;
  actionSheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "",
                                                   std::vector<std::string>{"重新录音", "放弃并退出"});
  // Both sheets report to clickedButtonAtIndex, which tells them apart by this tag.
  actionSheet_->setTag(kCancelSheetTag);
  actionSheet_->showInView(*window);
}

void Ctl::exit() {
  // The delegate goes first, so no late recorder callback reaches the page while the clip is being
  // removed.
  AudioManager::sharedInstance().setAudioRecordDelegate({});
  discardClip();
  close();
}

// --- Draft ---

std::optional<std::filesystem::path> Ctl::draftPath() { return composer_draft::pathFor(kDraftFileName); }

bool Ctl::canSaveToCache() const {
  // The text is not trimmed here, so blanks alone still bring up the question. A voice clip does
  // not count: leaving with nothing but a clip drops it unasked.
  return pictureShown() || (inputTextView_ && !inputTextView_->text().empty());
}

void Ctl::saveToCache() {
  auto path = draftPath();
  if (!path) return;
  // Only the first picture is kept: a post with three comes back from its draft with one.
  gfx::Image first = pictureShown() && !images_.empty() ? images_.front() : gfx::Image();
  if (!composer_draft::save(*path, inputTextView_->text(), tokens_, first))
    base::Log::warning("group post: the draft could not be saved");
}

void Ctl::loadFromCache() {
  // The file name does not depend on the group or on the mode. A missing path or an unreadable
  // draft leaves the page empty.
  auto path = draftPath();
  auto draft = path ? composer_draft::load(*path, "group post draft") : std::nullopt;
  if (!draft) return;
  if (!draft->text.empty()) {
    // The tokens are set before the text view, so they already match the text when textChanged
    // runs.
    tokens_.setText(draft->text, draft->tokens);
    inputTextView_->setText(draft->text);
    inputTextView_->textChanged();
    sendButton_->setEnabled(true);
  }
  if (!draft->picture.isNull()) {
    // Filled before insertImage, whose label then reads "共1张".
    images_ = {draft->picture};
    insertImage(draft->picture);
  }
}

void Ctl::clearCache() {
  if (auto path = draftPath()) composer_draft::remove(*path);
}

// --- Leaving and posting ---

bool Ctl::backOrCancel() {
  // An inner view gets the first chance to handle going back; otherwise it counts as a press of
  // the back button. Either way the request is reported as handled.
  if (!backOrCancelInView()) leftButtonClicked();
  return true;
}

void Ctl::leftButtonClicked() {
  inputTextView_->resignFirstResponder();
  auto* window = ui::Application::shared().keyWindow();
  // Without a window the question cannot be shown, and the page closes without saving.
  if (canSaveToCache() && window) {
    actionSheet_ = std::make_shared<ui::ActionSheet>("是否保存记录", this, "取消", "不保存",
                                                     std::vector<std::string>{"保存草稿"});
    actionSheet_->setTag(kLeaveSheetTag);
    actionSheet_->showInView(*window);
    return;
  }
  discardClip();
  close();
}

void Ctl::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // The cases below may close the page or let go of the sheet, so this copy keeps the sheet alive
  // until its own callback has returned.
  auto keep = actionSheet_;
  if (sheet.tag() == kLeaveSheetTag) {
    if (index == sheet.destructiveButtonIndex()) {
      // Declining to save also deletes a draft left from earlier.
      clearCache();
    } else if (index == sheet.firstOtherButtonIndex()) {
      saveToCache();
    } else {
      // Cancelling stays on the page with text, pictures and clip untouched.
      return;
    }
    // The draft has no place for a voice clip, so its file goes whether or not the text was saved.
    discardClip();
    close();
    return;
  }
  // Counts from the first of the sheet's own choices: "重新录音" is 0 and "放弃并退出" is 1. A negative
  // result is no choice at all.
  const int other = index - sheet.firstOtherButtonIndex();
  if (index == sheet.cancelButtonIndex() || other < 0) return;
  if (other == 0) {
    // Record again: the panel comes back for a new clip.
    discardClip();
    // setState resets the recorder while it is still faded out; fadeIn then brings it back over
    // the player.
    setState(kNoClip);
    inputTextView_->resignFirstResponder();
    recordPanel_.fadeIn();
  } else if (other == 1) {
    clearCache();
    exit();
  }
}

void Ctl::showFailure(const std::string& text) {
  // Without a key window the message is dropped silently.
  if (!ui::Application::shared().keyWindow()) return;
  auto hud = ZALumapaneHelper::buildFailedHUB(text);
  hud->showInKeyWindow();
  hud->hide(true, 2.0);
}

void Ctl::rightButtonClicked() {
  view();
  playerView_->stop();
  const std::string raw = inputTextView_->text();
  // A text post needs words or a picture; a voice post may have neither, as its clip is tested
  // next.
  if (base::trimmed(raw).empty() && !pictureShown() && !useAudio_) {
    showFailure(kEmptyPost);
    return;
  }
  // A voice post needs its voice.
  if (useAudio_ && (state_ != kRecorded || filepath_.empty())) {
    showFailure(kNeedsClip);
    return;
  }
  auto task = ZETask::createWithSender(nullptr, std::string_view(ZATeamPostTopic::kCategory), 0, 0);
  auto& args = *task->argDict();
  // The raw text goes in, not the trimmed one, because the tokens belong to the text as it stands
  // in the view.
  args.set(ZATeamPostTopic::kContent, tokens_.wireText(raw, EditorTokens::Wire::MentionEndsWithBlank));
  args.set(ZATeamPostTopic::kGid, gid_);
  args.set(ZATeamPostTopic::kUid, ZAConfigs::sharedInstance().uid().value_or(""));
  args.set(ZATeamPostTopic::kTimestamp, ZAUtils_Time::getCurrentTime());
  args.set(ZATeamPostTopic::kHasAudio, useAudio_);
  // Whole seconds as counted while recording, and 0 for a text post.
  args.set(ZATeamPostTopic::kAudioLength, useAudio_ ? recordDuration_ : 0);
  if (useAudio_ && !filepath_.empty()) args.set(ZATeamPostTopic::kAudio, filepath_);
  const bool withPictures = !images_.empty();
  args.set(ZATeamPostTopic::kHasPic, withPictures);
  if (withPictures) {
    // The count goes with the numbered keys: three pictures are stored under pictureKey(0) to
    // pictureKey(2) with kNum 3. Without pictures neither is set.
    args.set(ZATeamPostTopic::kNum, static_cast<long long>(images_.size()));
    for (std::size_t i = 0; i < images_.size(); ++i)
      args.set(ZATeamPostTopic::pictureKey(static_cast<int>(i)),
               base::Value(gfx::ImageObject::make(images_[i])));
  }
  if (images_.size() > 1) ZALogService::sharedInstance().recordNewFunc(std::string("multpic"));
  // The arguments must be complete by now, since the queue may take the task up from here on.
  task->addToUploadQueue();
  filepath_.clear();  // the post owns the clip now
  close();
}
