/*
 * Records a voice clip and turns it into a queued post with text and, if wanted, a picture, a
 * place and a topic. Three states drive the screen: kReady shows the recording panel, kRecording
 * follows the callbacks of AudioManager, and kRecorded uncovers the editor and the replay bar.
 * State changes go through setState(), which switches the controls and resets the data of the
 * post. The clip at filepath_ belongs to the composer until upload() gives it to the queue;
 * leaving or recording again deletes it. AudioManager is shared, so the composer gives up its
 * place as recorder delegate when it leaves.
 */
#include "compose/ZAAudioViewController.h"

#include "compose/ComposeViews.h"
#include "compose/ComposerPickers.h"
#include "compose/ZAComposerLaunching.h"
#include "compose/ZEAudioPlayerView.h"
#include "core/AudioManager.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZAUtils_Time.h"
#include "core/ZEDataManager.h"
#include "core/ZEEncode.h"
#include "core/ZETask.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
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

// Opens the composer for callers that know it by name and pass loose arguments. Arguments that are
// not a dictionary, or entries of another type, fall back to an empty title and no topic check.
struct VoiceLauncher : ZAComposerLaunching {
  void presentFromController(const std::shared_ptr<ui::ViewController>& controller,
                             const base::Value& arguments) override {
    std::string title;
    bool check = false;
    if (arguments.isDictionary()) {
      const auto& t = arguments.dictionaryValue()->get("topicTitle");
      if (t.isString()) title = t.stringValue();
      const auto& c = arguments.dictionaryValue()->get("checkTopic");
      // Accepts a boolean or a number: true, 1 and 2 switch the check on, while 0, a string or a
      // missing entry leaves it off.
      check = c.isBool() ? c.boolValue() : c.isNumber() && c.intValue() != 0;
    }
    ZAAudioViewController::presentFromController(controller, title, check);
  }
};

void setWidth(ui::View& view, double width) {
  auto f = view.frame();
  view.setFrame({f.origin.x, f.origin.y, width, f.size.height});
}

// The record upload's folder; the clip waits there for its post.
std::string clipFolder() {
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory("ZAUploadDataRecord");
  // An empty path means there is no category, and audioRecordStart() then refuses to record.
  return category ? category->getCacheDir() : std::string();
}

}  // namespace

// The launcher is registered under the composer's name, so a lookup of that name yields the
// launcher and not the view controller itself.
TAVELO_REGISTER_CLASS_NAMED(VoiceLauncher, "ZAAudioViewController");

ZAAudioViewController::ZAAudioViewController() = default;

// Stops a running recording first, then gives up the delegate role. The comparison leaves a
// delegate that somebody else has set in place.
ZAAudioViewController::~ZAAudioViewController() {
  auto& manager = AudioManager::sharedInstance();
  if (state_ == State::kRecording) manager.stopRecording();
  if (manager.audioRecordDelegate().get() == static_cast<AudioRecordDelegate*>(this))
    manager.setAudioRecordDelegate({});
  if (playerView_) playerView_->stop();
  // The sheet holds a raw pointer to this composer as its delegate, so it is dismissed before the
  // composer is gone.
  if (actionSheet_) actionSheet_->dismissWithClickedButtonIndex(-1, false);
}

// Works only while a shared_ptr owns the composer, so it cannot be used in the constructor or
// destructor. presentFromController() creates the composer with make_shared for this reason.
std::shared_ptr<ZAAudioViewController> ZAAudioViewController::self() {
  return base::sharedFrom<ZAAudioViewController>(this);
}

double ZAAudioViewController::screenHeight() const { return ui::Screen::main().bounds().size.height; }

// --- Opening ---

std::shared_ptr<ZAAudioViewController> ZAAudioViewController::presentFromController(
    const std::shared_ptr<ui::ViewController>& controller, const std::string& topicTitle, bool checkTopic) {
  auto composer = std::make_shared<ZAAudioViewController>();
  // The title and the flag are set before the view is loaded, because viewDidLoad() reads
  // checkTopic_. An empty title becomes kDefaultTitle.
  composer->strTopicTitle_ = topicTitle.empty() ? kDefaultTitle : topicTitle;
  composer->checkTopic_ = checkTopic;
  auto navigation = std::make_shared<ui::NavigationController>(composer);
  ZANavigationButtonHelper::addShadow(*navigation);
  navigation->setNavigationBarHidden(true);
  if (controller) controller->presentViewController(navigation, true);
  // Forces the view to load now, so the caller gets a composer that is already in kReady, even
  // when no controller was given to present it.
  composer->view();
  return composer;
}

// The composer is normally the root of its own navigation controller, and that is what was
// presented and has to be dismissed. The other branch serves a composer without one.
void ZAAudioViewController::close() {
  if (auto* navigation = navigationController())
    navigation->dismissViewController(true);
  else
    dismissViewController(true);
}

// --- View ---

ZAUIPlaceHolderTextView& ZAAudioViewController::inputAreaView() {
  // Loads the view on first use, since the text area is created in loadView() and the pointer is
  // null before that.
  view();
  return *inputAreaView_;
}

ui::ViewRef ZAAudioViewController::loadView() {
  // Views added later lie above earlier ones, so the order below matters: the recording panel
  // comes after the editor and covers it until a clip exists. Horizontal positions are fixed for a
  // width of 320, while the bottom bar follows the screen height.
  const double height = screenHeight();
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  compose_views::tileBackground(*root);

  exitKeybroad_ = std::make_shared<ui::View>(root->bounds());
  root->addSubview(exitKeybroad_);

  // Header: leave or cancel on the left, the title, post on the right.
  titleLabel_ = compose_views::titleLabel("发语音", 120);
  auto header = compose_views::darkBar(titleLabel_);
  root->addSubview(header);
  // Builds a header button whose tap calls the given member function. The handler captures this,
  // so it relies on the button not outliving the composer.
  auto barButton = [&](const char* title, double x, auto action) {
    auto b = compose_views::darkBarButton(title, x);
    b->addTarget(
        this, [this, action](ui::Control&) { (this->*action)(); }, ui::kTouchUpInside);
    header->addSubview(b);
    return b;
  };
  // Close and cancel occupy the same place at x 8; setState() shows one and hides the other.
  exitButton_ = barButton("关闭", 8, &ZAAudioViewController::exit);
  cancelButton_ = barButton("取消", 8, &ZAAudioViewController::cancel);
  sendButton_ = barButton("发送", 256, &ZAAudioViewController::upload);

  // The text, the replay bar and the picture, under the recording panel.
  inputBgImage_ = std::make_shared<ui::ImageView>(stretchable("upload_photos_bg_topinput@2x.png", 10, 16));
  inputBgImage_->setFrame({8, 52, 304, 118});
  root->addSubview(inputBgImage_);
  inputAreaView_ = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(12, 56, 287, 62));
  inputAreaView_->setBackgroundColor(gfx::Color::clear());
  inputAreaView_->setFont(gfx::Font::systemFont(15));
  root->addSubview(inputAreaView_);
  setUpTextEditing(*this, inputAreaView_, exitKeybroad_, {.maxLength = kMaxLength});
  playerView_ = std::make_shared<ZEAudioPlayerView>(gfx::Rect(23, 120, 204, 36));
  root->addSubview(playerView_);
  pictureHolder_ = compose_views::pictureHolder(62);
  root->addSubview(pictureHolder_.holder);
  pictureHolder_.button->setHidden(true);
  pictureHolder_.button->addTarget(
      this, [this](ui::Control&) { showPicture(); }, ui::kTouchUpInside);

  // Tools and the place.
  auto tool = [&](const char* name, double x, auto action) {
    auto b = compose_views::toolButton(name, {x, 178, 44, 36});
    b->addTarget(
        this, [this, action](ui::Control&) { (this->*action)(); }, ui::kTouchUpInside);
    root->addSubview(b);
    return b;
  };
  buttonOfPhoto_ = tool("Record_btn_photo@2x.png", 14, &ZAAudioViewController::pickImage);
  buttonOfEmotion_ = tool("Record_btn_emotion@2x.png", 62, &ZAAudioViewController::toEmotional);
  buttonOfAt_ = tool("globle_@_btn@2x.png", 110, &ZAAudioViewController::toFriend);
  place_.setBar(compose_views::placeBar(8, 222, 110));
  place_.bar().button->addTarget(
      this, [this](ui::Control&) { toLocation(); }, ui::kTouchUpInside);
  root->addSubview(place_.bar().button);

  bottomBackground_ = std::make_shared<ui::ImageView>(image("global_bottom_bg@2x.png"));
  bottomBackground_->setFrame({0, height - 44, 320, 44});
  root->addSubview(bottomBackground_);

  // The recording panel over all of it while there is no clip.
  recordPanel_.build(*root, height);
  recordPanel_.button().addTarget(
      this,
      [this](ui::Control&) {
        // One button starts and stops. The else branch also covers a tap in kRecorded, while the
        // panel is fading out, and audioRecordStop() ignores that because nothing is being
        // recorded.
        if (state_ == State::kReady)
          audioRecordStart();
        else
          audioRecordStop();
      },
      ui::kTouchUpInside);

  topicView_ = std::make_shared<ui::View>(gfx::Rect(16, 236, 288, 70));
  // The topic card starts transparent inside the recording panel; showTopic() fades it in and
  // hides the meter and level.
  topicView_->setAlpha(0);
  recordPanel_.panel().addSubview(topicView_);
  topicViewBackground_ = std::make_shared<ui::ImageView>(stretchable("voice_hot_topics_bg@2x.png", 4, 4));
  topicViewBackground_->setFrame(topicView_->bounds());
  topicView_->addSubview(topicViewBackground_);
  checkBox_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(4, 4, 30, 30));
  checkBox_->addTarget(
      this, [this](ui::Control&) { checkBoxSelected(); }, ui::kTouchUpInside);
  topicView_->addSubview(checkBox_);
  // The picture is 20 points wide inside a 30-point button (9 to 29 within 4 to 34), so the area
  // that takes a tap is larger than the box that is drawn.
  checkBoxImage_ = std::make_shared<ui::ImageView>(image("voice_ugc_icon_notselected@2x.png"));
  checkBoxImage_->setFrame({9, 9, 20, 20});
  topicView_->addSubview(checkBoxImage_);
  topicTitle_ = std::make_shared<ui::Label>(gfx::Rect(38, 8, 214, 20));
  topicTitle_->setBackgroundColor(gfx::Color::clear());
  topicTitle_->setFont(gfx::Font::boldSystemFont(15));
  topicTitle_->setTextColor(gfx::Color::hex(0x9A5B00));
  topicView_->addSubview(topicTitle_);
  topicContent_ = std::make_shared<ui::Label>(gfx::Rect(38, 30, 240, 34));
  topicContent_->setBackgroundColor(gfx::Color::clear());
  topicContent_->setFont(gfx::Font::systemFont(12));
  topicContent_->setTextColor(gfx::Color::hex(0x7A6A50));
  topicContent_->setNumberOfLines(2);
  topicView_->addSubview(topicContent_);
  hideTopicButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(258, 2, 28, 28));
  hideTopicButton_->setTitle("×");
  hideTopicButton_->setFont(gfx::Font::boldSystemFont(18));
  hideTopicButton_->setTitleColor(gfx::Color::hex(0x9A5B00));
  hideTopicButton_->addTarget(
      this, [this](ui::Control&) { hideTopic(); }, ui::kTouchUpInside);
  topicView_->addSubview(hideTopicButton_);
  return root;
}

void ZAAudioViewController::viewDidLoad() {
  inputAreaView_->setPlaceholder("说点什么吧");
  setState(State::kReady);
  if (checkTopic_) {
    std::weak_ptr<ZAAudioViewController> weak = self();
    // Runs in a later turn of the loop, once loading is done. The weak pointer lets the call do
    // nothing if the composer has gone by then.
    base::RunLoop::current().callLater(this, 0.01, [weak] {
      if (auto composer = weak.lock()) composer->readCachedTopic();
    });
  }
}

// --- States ---

void ZAAudioViewController::setState(State state) {
  view();
  // Stored before the controls are updated, so code called from here on already sees the new
  // state.
  state_ = state;
  // The text and its tools stand behind the recording panel until there is a clip.
  for (ui::View* v :
       std::initializer_list<ui::View*>{inputBgImage_.get(), inputAreaView_.get(), buttonOfPhoto_.get(),
                                        buttonOfEmotion_.get(), buttonOfAt_.get(), place_.bar().button.get()})
    v->setHidden(state != State::kRecorded);
  exitButton_->setHidden(state == State::kRecorded);
  cancelButton_->setHidden(state != State::kRecorded);
  sendButton_->setEnabled(state == State::kRecorded);
  // Back to an empty post: picture, text, tokens and replay are cleared. The topic, its check mark
  // and the place are left alone, so they carry over to a new recording.
  if (state == State::kReady) {
    recordPanel_.reset();
    playerView_->stop();
    playerView_->setHidden(true);
    pictureHolder_.button->setHidden(true);
    pictureHolder_.holder->setHidden(true);
    picture_ = {};
    inputAreaView_->setText("");
    tokens_.clear();
    // Gives the text area back the width it had in loadView().
    setWidth(*inputAreaView_, 287);
    text_.clear();
  } else if (state == State::kRecording) {
    // The animation holds its own reference to the card, so the view lives until the animation
    // ends even if the composer closes first.
    auto topic = topicView_;
    ui::Animation::animate(0.5, [topic] { topic->setAlpha(0); });
    // showTopic() may have hidden the meter and the level, so they are brought back for the
    // recording.
    recordPanel_.meter().setHidden(false);
    recordPanel_.level().setHidden(false);
    recordPanel_.startRings();
  } else if (state == State::kRecorded) {
    recordPanel_.fadeOut();
    // Chooses the starting text in this order: text kept from before, then the checked topic, then
    // the title the composer was opened with. A checked topic "Rain" gives "#Rain#".
    std::string text;
    if (!text_.empty())
      text = text_;
    else if (topicChecked_)
      text = "#" + topic_.title() + "#";
    else
      text = strTopicTitle_;
    // The text kept from before keeps its tokens; a new text has none.
    if (text != text_) tokens_.setText(text);
    // Stored after the comparison above, which needs the old value to decide whether the tokens
    // still fit.
    text_ = text;
    inputAreaView_->setText(text);
    inputAreaView_->becomeFirstResponder();
    // An empty selection at the end of the text, so typing continues after the topic or title.
    inputAreaView_->setSelectedRange({inputAreaView_->length(), 0});
    playerView_->setHidden(false);
    // The duration is signed and the player takes an unsigned value; without the lower bound of 0
    // a negative number would turn into a huge one.
    playerView_->setTimes(static_cast<std::uint32_t>(std::max(recordDuration_, 0)));
    playerView_->setFilePath(filepath_);
  }
}

// --- Recording ---

void ZAAudioViewController::audioRecordStart() {
  // Recording starts from kReady alone, so a second call cannot start over a running recording or
  // replace a finished clip.
  if (state_ != State::kReady) return;
  // The folder is checked before the state changes, so a failure leaves the screen ready and just
  // writes a warning.
  std::string folder = clipFolder();
  if (folder.empty() || !base::FileUtil::makeDirs(folder)) {
    base::Log::warning("voice: no folder for the clip");
    return;
  }
  // The state changes before the recorder starts, because recorderTimechanged() and
  // recorderFinished() treat callbacks outside kRecording differently.
  setState(State::kRecording);
  recordDuration_ = 0;
  // A new GUID gives the clip its own name, so a new recording does not write over an earlier
  // file.
  filepath_ = (std::filesystem::path(folder) / ("VoiceClip_" + ZEEncode::GUIDString() + ".amr")).string();
  auto& manager = AudioManager::sharedInstance();
  // Set before the start, so that the first callbacks of the recorder already reach this composer.
  manager.setAudioRecordDelegate(std::static_pointer_cast<AudioRecordDelegate>(self()));
  manager.startRecordingAtPath(filepath_, AudioManager::kEncodingAmr);
}

// Only asks the recorder to stop. The state stays kRecording until recorderFinished() decides
// whether the clip is long enough to keep.
void ZAAudioViewController::audioRecordStop() {
  if (state_ != State::kRecording) return;
  AudioManager::sharedInstance().stopRecording();
}

void ZAAudioViewController::recorderTimechanged(std::uint32_t timeMs, std::int32_t level) {
  if (state_ != State::kRecording) return;
  // Whole seconds, rounded down: 2999 ms counts as 2 and 3000 ms as 3. recorderFinished() and the
  // length sent with the post both use this value.
  recordDuration_ = static_cast<std::int32_t>(timeMs / 1000);
  recordPanel_.showRecording(timeMs, kMaxRecordMs, level);
  // At the limit the recording stops by the same route as a tap on the button, so the clip is kept
  // in the usual way.
  if (timeMs >= kMaxRecordMs) audioRecordStop();
}

// Decides what becomes of a recording that has ended: keep it, reject it as too short, or ignore a
// callback that comes when no recording is in progress.
void ZAAudioViewController::recorderFinished() {
  if (state_ != State::kRecording) {
    // After an error the clip is already gone and the user has been told why.
    if (filepath_.empty() && state_ == State::kReady && !errorShown_) showTooShort();
    // The flag silences a single finish callback after a reported error, so the next one can show
    // the message again.
    errorShown_ = false;
    return;
  }
  // With rounded seconds this means at least 3: a last reported time of 2900 ms gives 2 and is
  // thrown away, 3000 ms gives 3 and opens the editor.
  if (recordDuration_ > 2) {
    setState(State::kRecorded);
    return;
  }
  discardClip();
  setState(State::kReady);
  showTooShort();
}

void ZAAudioViewController::showTooShort() {
  // The message is shown in the key window, so without one there is nothing to show it in.
  if (!ui::Application::shared().keyWindow()) return;
  auto hud = ZALumapaneHelper::buildFailedHUB(kTooShort);
  hud->showInKeyWindow();
  hud->hide(true, 2.0);
}

void ZAAudioViewController::recorderErrorOccur(const std::string& message) {
  base::Log::warning("voice: recording failed: " + message);
  // Clip and state are reset before the message is considered, so the composer returns to kReady
  // even when there is no text or window for it.
  discardClip();
  setState(State::kReady);
  // A recorder that cannot start (no microphone) would otherwise leave the button
  // doing nothing: the engine's reason is shown.
  if (message.empty() || !ui::Application::shared().keyWindow()) return;
  // Tells recorderFinished() that the user already has a reason, so a finish callback after this
  // error does not add the too-short message.
  errorShown_ = true;
  auto hud = ZALumapaneHelper::buildFailedHUB(message);
  hud->showInKeyWindow();
  hud->hide(true, 2.0);
}

// The path is cleared even if the file could not be removed, because an empty filepath_ is how the
// other methods know there is no clip. A second call therefore does nothing.
void ZAAudioViewController::discardClip() {
  if (!filepath_.empty() && !base::FileUtil::removeIfPresent(filepath_))
    base::Log::warning("voice: the discarded clip could not be removed");
  filepath_.clear();
}

// --- Cancel and leave ---

bool ZAAudioViewController::backOrCancel() {
  if (backOrCancelInView()) return true;
  // Follows the button that is visible. With a finished clip the cancel button shows and the user
  // is asked first; in the other states the composer closes at once.
  if (cancelButton_ && !cancelButton_->isHidden())
    cancel();
  else
    exit();
  return true;
}

void ZAAudioViewController::cancel() {
  inputAreaView_->resignFirstResponder();
  playerView_->stop();
  auto* window = ui::Application::shared().keyWindow();
  if (!window) return;
  // Two choices besides cancel: the first records again, the second gives up and leaves.
  // clickedButtonAtIndex() depends on this order.
  actionSheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "",
                                                   std::vector<std::string>{"重新录音", "放弃并退出"});
  actionSheet_->showInView(*window);
}

void ZAAudioViewController::exit() {
  auto& manager = AudioManager::sharedInstance();
  // The recorder is stopped before discardClip() deletes the file it was writing to.
  if (state_ == State::kRecording) manager.stopRecording();
  // Cleared so that a late recorder callback does not reach a composer that is closing.
  manager.setAudioRecordDelegate({});
  playerView_->stop();
  // A clip that is not posted is not kept.
  discardClip();
  close();
}

void ZAAudioViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // toLocation() can put another sheet into actionSheet_ while this one is still calling us; the
  // extra reference keeps the current sheet alive until the method returns.
  auto keep = actionSheet_;
  // Counts from the first choice of the sheet: if that has index 1, a tap on index 2 gives 1, the
  // second choice.
  const int other = index - sheet.firstOtherButtonIndex();
  // The location sheet and the cancel sheet report here with the same choice numbers. The tag
  // separates them, and the return keeps a location choice from reaching the code that deletes the
  // clip.
  if (sheet.tag() == kLocationSheetTag) {
    if (other == 0) {
      // The old place is dropped first, so toLocation() starts the choice afresh.
      place_.forget();
      toLocation();
    } else if (other == 1) {
      clearLocation();
    }
    return;
  }
  if (other == 0) {
    // The file is deleted before the state is reset. The panel then returns over the emptied
    // editor, and showTopic() brings back the card that setState() faded out when recording began.
    discardClip();
    setState(State::kReady);
    inputAreaView_->resignFirstResponder();
    recordPanel_.fadeIn();
    showTopic();
  } else if (other == 1) {
    exit();
  }
}

// --- Mentions ---

void ZAAudioViewController::toFriend() {
  // Replay is stopped before another screen opens, as in the picture and place tools.
  playerView_->stop();
  openFriendPicker();
}

// --- Picture ---

void ZAAudioViewController::pickImage() {
  playerView_->stop();
  if (!photoFlow_) {
    // The composer owns the flow and the flow keeps this callback, so a strong pointer here would
    // be a cycle that holds both alive.
    std::weak_ptr<ZAAudioViewController> weak = self();
    photoFlow_ = ComposerPhotoFlow::create(self(), [weak](const gfx::Image& picture) {
      if (auto composer = weak.lock()) composer->useImage(picture);
    });
  }
  photoFlow_->start();
}

bool ZAAudioViewController::hasPicture() const { return !picture_.isNull(); }

// Serves a first picture and a replacement alike: the new one takes the place of the old. Loading
// the view first makes sure the holder and the text area exist.
void ZAAudioViewController::useImage(const gfx::Image& picture) {
  view();
  playerView_->stop();
  picture_ = picture;
  pictureHolder_.show(picture, *inputAreaView_);
}

// Emptying picture_ is what makes hasPicture() false, so the post goes out without a picture; the
// holder and the button are just its display.
void ZAAudioViewController::removePicture() {
  pictureHolder_.hide(*inputAreaView_);
  pictureHolder_.button->setHidden(true);
  picture_ = {};
}

void ZAAudioViewController::showPicture() {
  playerView_->stop();
  // One viewer at a time: a second tap while it is up opens nothing.
  if (!hasPicture() || (pictureDetailView_ && pictureDetailView_->isOpen())) return;
  pictureDetailView_ =
      base::ClassRegistry::createAs<ZAPictureDetailViewing>(ZAPictureDetailViewing::kClassName);
  // The viewer is created through the class registry by name; if that gives nothing, the tap has
  // no effect.
  if (!pictureDetailView_) return;
  pictureDetailView_->setBottomBarHidden(true);
  // The hooks are kept in a member for as long as the viewer is open, and ZAPictureDetailDidHide()
  // releases both.
  pictureDetailHooks_ = ZAPictureDetailViewing::hook(pictureDetailView_, this);
  auto& button = *pictureHolder_.button;
  pictureDetailView_->showInView(view().get(), button.convertRectTo(button.bounds(), nullptr), picture_);
}

ZAPictureDetailPicture ZAAudioViewController::ZAPictureDetailImageFromIndex(ZAPictureDetailViewing&,
                                                                            ui::IndexPath path) {
  ZAPictureDetailPicture out;
  // There is a single picture, so row 0 gets it and other rows get an empty result.
  if (path.row == 0) out.image = picture_;
  return out;
}

void ZAAudioViewController::ZAPictureDetailLeftButtonClick(ZAPictureDetailViewing& viewer, int) {
  viewer.hideInView();
}

// The right button deletes: the status bar and container frame are restored, the viewer is hidden
// and the picture leaves the post.
void ZAAudioViewController::ZAPictureDetailRightButtonClick(ZAPictureDetailViewing& viewer, int) {
  viewer.showDeleteIndicator(true);
  ui::Application::shared().setStatusBarHidden(false);
  ZEFrameShell::shared().resetContainerFrame();
  viewer.hideInView();
  removePicture();
}

// Releases the hooks before the viewer they belong to. With the pointer null, showPicture() can
// open a new viewer.
void ZAAudioViewController::ZAPictureDetailDidHide(ZAPictureDetailViewing&) {
  pictureDetailHooks_ = {};
  pictureDetailView_.reset();
}

// --- Place ---

void ZAAudioViewController::toLocation() {
  playerView_->stop();
  // choose() may answer with a sheet. It is kept in actionSheet_ and carries kLocationSheetTag, by
  // which clickedButtonAtIndex() recognises it. Without one, the stored sheet stays as it was.
  if (auto sheet = place_.choose(self(), std::static_pointer_cast<ZALBSDetailControllerDelegate>(self()),
                                 this, kLocationSheetTag))
    actionSheet_ = sheet;
}

void ZAAudioViewController::lbsDetailControllerDidSelected(ui::ViewController& picker,
                                                           const base::DictionaryRef& place) {
  composer_pickers::closePlacePicker(picker);
  loadLocation(place);
}

void ZAAudioViewController::loadLocation(const base::DictionaryRef& place) {
  // A null place leaves the current one unchanged; removing it is the job of clearLocation().
  if (!place) return;
  view();
  place_.show(place);
}

void ZAAudioViewController::clearLocation() { place_.clear(); }

// --- Topic ---

void ZAAudioViewController::readCachedTopic() {
  // Parses the JSON held under id 0 and copies the fields into topic_, so the topic of this post
  // does not follow later changes to the shared object. The check mark is not touched here.
  auto shared = ZAVoiceTopic::sharedInstance();
  shared->parse(shared->getZEJsonObjectForID(0));
  topic_.setTopic(shared->hasTopic(), shared->topicId(), shared->title(), shared->content());
  showTopic();
}

void ZAAudioViewController::setTopic(const ZAVoiceTopic& topic) {
  topic_.setTopic(topic.hasTopic(), topic.topicId(), topic.title(), topic.content());
  // checkBoxSelected() is a toggle, so it is called only when the box is not yet checked;
  // otherwise setting a second topic would uncheck it.
  if (!topicChecked_) checkBoxSelected();
  showTopic();
}

void ZAAudioViewController::showTopic() {
  // Without a topic nothing changes, so the meter and the level stay visible.
  if (!topic_.hasTopic()) return;
  view();
  topicTitle_->setText(topic_.title());
  topicContent_->setText(topic_.content());
  auto topic = topicView_;
  ui::Animation::animate(0.5, [topic] { topic->setAlpha(1); });
  recordPanel_.meter().setHidden(true);
  recordPanel_.level().setHidden(true);
}

// Hides the card alone. topic_ and topicChecked_ keep their values, so a topic that was checked
// still supplies the text of the post.
void ZAAudioViewController::hideTopic() {
  auto topic = topicView_;
  ui::Animation::animate(0.5, [topic] { topic->setAlpha(0); });
  recordPanel_.meter().setHidden(false);
  recordPanel_.level().setHidden(false);
}

void ZAAudioViewController::checkBoxSelected() {
  view();
  topicChecked_ = !topicChecked_;
  checkBoxImage_->setImage(
      image(topicChecked_ ? "voice_ugc_icon_selected@2x.png" : "voice_ugc_icon_notselected@2x.png"));
}

// --- Posting ---

void ZAAudioViewController::upload() {
  // Needs a finished clip. filepath_ is emptied once the clip is queued, so a second tap cannot
  // post it again.
  if (state_ != State::kRecorded || filepath_.empty()) return;
  playerView_->stop();
  view()->setUserInteractionEnabled(false);
  auto hud = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在处理");
  if (ui::Application::shared().keyWindow()) hud->showInKeyWindow();
  // The task has no sender, because the composer closes without waiting for the result.
  auto task = ZETask::createWithSender(nullptr, "ZAUploadDataRecord", 0, 0);
  auto& args = *task->argDict();
  const std::string text = inputAreaView_->text();
  if (topicChecked_) {
    ZALogService::sharedInstance().addLog(113, std::string("join"), std::to_string(topic_.topicId()));
    // A checked topic stands in for an empty text: topic "Rain" gives "#Rain#". Without a checked
    // topic an empty text is sent as it is.
    args.set(ZAUploadDataRecord::kTxtContent, text.empty() ? "#" + topic_.title() + "#" : text);
  } else {
    args.set(ZAUploadDataRecord::kTxtContent, text);
  }
  // Text that is not empty replaces the value set above with the form tokens_ builds for sending;
  // an empty text keeps the topic put in its place.
  if (!text.empty())
    args.set(ZAUploadDataRecord::kTxtContent,
             tokens_.wireText(text, EditorTokens::Wire::MentionEndsWithBlank));
  args.set(ZAUploadDataRecord::kTimestamp, ZAUtils_Time::getCurrentTime());
  args.set(ZAUploadDataRecord::kPrivacy, 0);
  args.set(ZAUploadDataRecord::kHasAudio, true);
  args.set(ZAUploadDataRecord::kAudioLength, recordDuration_);
  // The clip takes the name the queued item keeps its copy under, in the same
  // folder, so queuing it copies nothing and the post's success deletes it.
  std::string clip = filepath_;
  auto category =
      ZEDataManager::sharedInstance().getZEDataForCategory<ZAUploadDataRecord>("ZAUploadDataRecord");
  if (category) {
    std::string kept = category->_getCacheAudio(*task);
    std::error_code ec;
    // The error code version does not throw. If there is no target name or the move fails, clip
    // still holds the original path, so the post points to the file where it really is.
    if (!kept.empty()) std::filesystem::rename(filepath_, kept, ec);
    if (!kept.empty() && !ec) clip = kept;
  }
  args.set(ZAUploadDataRecord::kAudioContent, clip);
  args.set(ZAUploadDataRecord::kHasPic, hasPicture());
  if (hasPicture()) {
    // The picture travels inside the task as an image object, so it does not depend on the
    // composer once this is set.
    args.set(ZAUploadDataRecord::kPicContent, base::Value(gfx::ImageObject::make(picture_)));
    ZALogService::sharedInstance().recordUgc(std::string("imgvoice"));
  }
  place_.addUploadArguments(args);
  ZALogService::sharedInstance().recordUgc(std::string("voicesend"));
  // Queued after the last argument is set, so the queue receives a complete post.
  task->addToUploadQueue();
  hud->hide(false);
  filepath_.clear();  // the queue owns the clip now
  AudioManager::sharedInstance().setAudioRecordDelegate({});
  // Leaves through close() and not exit(), because exit() is the way out for a clip that is thrown
  // away.
  close();
}
