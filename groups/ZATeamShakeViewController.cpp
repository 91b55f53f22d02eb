/*
 * Runs one shake from motion to result. A motion starts the hand wobbling and a first sound; the
 * end of that sound starts the search and the turning line; the answer plays a second sound, whose
 * end opens the list or shows a notice. The sounds pace the sequence: each stores a follow-up that
 * soundEnded calls. Three flags give the state, searchTask_ marks the one answer that counts, and
 * run numbers tell live animation loops from stopped ones. resetState clears all this when the
 * screen loads, appears, disappears or pops.
 */
#include "groups/ZATeamShakeViewController.h"

#include "core/ZALogService.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "groups/ZATeamShakeData.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ProgressHUD.h"

TAVELO_REGISTER_CLASS(ZATeamShakeViewController);

namespace {

using Self = ZATeamShakeViewController;

// Names the queued soundEnded call that replaces a sound which could not start, so resetState can
// cancel it.
constexpr const char* kSoundCall = "sound";

// The ball, its line and the hand are large and shown by this screen alone: its own,
// so that they go with it.
std::shared_ptr<ui::ImageView> picture(ui::View& parent, const gfx::Rect& frame, const char* name) {
  auto v = std::make_shared<ui::ImageView>(frame);
  v->setImage(screen_images::ownImage(name));
  // All four margins flex and the size does not, so a larger root adds room around the picture
  // instead of stretching it.
  v->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin | ui::kFlexibleTopMargin |
                         ui::kFlexibleBottomMargin);
  parent.addSubview(v);
  return v;
}

}  // namespace

ZATeamShakeViewController::~ZATeamShakeViewController() {
  base::RunLoop::main().cancelCalls(this);
  if (audioPlayer_) audioPlayer_->stop();
}

std::shared_ptr<ZEDataObserver> ZATeamShakeViewController::self() {
  return base::sharedFrom<ZEDataObserver>(this);
}

ui::ViewRef ZATeamShakeViewController::loadView() {
  auto root = ui::View::make(gfx::Rect(0, 0, 320, 416));
  root->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // The three pictures share the centre (160, 168): across 50 + 110, 70 + 90 and 105 + 55, down 58
  // + 110, 78 + 90 and 98 + 70. They are added from back to front, with the hand on top.
  ballImageView_ = picture(*root, {50, 58, 220, 220}, "yaoyiyao_ball@2x.png");
  lineImageView_ = picture(*root, {70, 78, 180, 180}, "yaoyiyao_line@2x.png");
  handImageView_ = picture(*root, {105, 98, 110, 140}, "yaoyiyao_hand@2x.png");
  return root;
}

void ZATeamShakeViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "yaoyiyao_bg@2x.png");
  navigationItem()->setTitle("摇一摇");
  // Also hides the line, which loadView leaves visible, until a search begins.
  resetState();
}

void ZATeamShakeViewController::viewDidUnload() {
  // Comes before the pointers are dropped, because the reset reaches the pictures through them to
  // cancel their animations.
  resetState();
  ballImageView_.reset();
  handImageView_.reset();
  lineImageView_.reset();
  ZEBaseViewController::viewDidUnload();
}

bool ZATeamShakeViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  // The observer stays on until widgetDidPop, not just until the screen disappears. An answer that
  // comes while the screen is away is dropped, since widgetWillDisAppear has cleared searchTask_.
  ZEEngine::sharedInstance().addDataObserver(self(), ZATeamShakeData::kCategory);
  return true;
}

void ZATeamShakeViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  resetState();
  // Removing first leaves one set of callbacks even if the screen appears twice with no
  // disappearance between.
  removeMotionRecognizer();
  addMotionRecognizerBeganWithAction(base::weakly(this, &Self::motionWasRecognizedBegan));
  addMotionRecognizerWithAction(base::weakly(this, &Self::motionWasRecognized));
}

void ZATeamShakeViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  resetState();
  removeMotionRecognizer();
}

void ZATeamShakeViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  // resetState only forgets the search; the task itself is cancelled here, by its sender.
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ZEEngine::sharedInstance().removeDataObserver(self());
  resetState();
}

// The order of the tests matters: without a shake the state is Idle whatever the sound flags say,
// and a shake with neither sound playing is one that waits for its answer.
ZATeamShakeViewController::State ZATeamShakeViewController::state() const {
  if (!isShaking_) return State::Idle;
  if (isShakingPlaying_) return State::Shaking;
  if (isShakedPlaying_) return State::Finishing;
  return State::Searching;
}

// ---- One shake ----

void ZATeamShakeViewController::motionWasRecognized() {
  // Motions during a running shake are ignored, so one shake asks for one search. The flag falls
  // again in the finish methods or in resetState.
  if (isShaking_) return;
  isShaking_ = true;
  playAnimationWhenShaking();
  playSoundWhenShaking(base::weakly(this, &Self::searchAfterShake));
}

// Runs when the first sound has ended, or from the run loop when that sound could not start.
void ZATeamShakeViewController::searchAfterShake() {
  stopAnimationWhenShaked();
  playAnimationWhenSearching();
  createShakeTeamTask();
}

void ZATeamShakeViewController::createShakeTeamTask() {
  ZALogService::sharedInstance().recordNewFunc(std::string("shake"));
  std::int64_t me = ZEBaseData::signedInUid();
  // The task carries the signed-in user's id, the one groupList later reads the answer under.
  auto task =
      ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamShakeData::kCategory), 0, me);
  // Set before the task is handed over, because both answer methods drop a task that is not this
  // one.
  searchTask_ = task;
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamShakeViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // Only the answer of the search under way counts: after a reset it is no one's.
  if (!task || task != searchTask_) return;
  // Cleared at once, so a second report of the same task cannot start the end sound again.
  searchTask_.reset();
  playSoundWhenShaked(base::weakly(this, &Self::finishWithList));
}

void ZATeamShakeViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                     const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  // The null test is needed on its own: with no search under way searchTask_ is null too, and the
  // comparison alone would let a null task through.
  if (!task || task != searchTask_) return;
  searchTask_.reset();
  playSoundWhenShaked(base::weakly(this, &Self::finishWithoutList));
}

void ZATeamShakeViewController::finishWithList() {
  isShaking_ = false;
  stopAnimationWhenSearched();
  pushShakeViewController();
}

void ZATeamShakeViewController::finishWithoutList() {
  isShaking_ = false;
  stopAnimationWhenSearched();
  isShowAlertView();
}

ZEJson ZATeamShakeViewController::getShakeTeamData() { return ZATeamShakeData::groupList(); }

// Checks and informs in one call. With no group in the store it shows the notice and returns true,
// also when no HUD could be built; with one group or more it shows nothing and returns false.
bool ZATeamShakeViewController::isShowAlertView() {
  if (getShakeTeamData().count() > 0) return false;
  if (auto hud = ZALumapaneHelper::buildFailedHUB("请重新尝试")) hud->flashInKeyWindow(1.0);
  return true;
}

void ZATeamShakeViewController::pushShakeViewController() {
  // An answer with 0 groups ends here with the notice; one with 3 goes on to push the list.
  if (isShowAlertView()) return;
  if (context()) context()->pushWidget(this, "ZATeamShakeListViewController", base::Value(), true);
  resetState();
}

// Returns the screen to Idle from any stage. The flags fall before the sound is stopped, so a
// sound end reported afterwards finds nothing to do in soundEnded. The pictures are tested because
// they are absent before loadView and after viewDidUnload.
void ZATeamShakeViewController::resetState() {
  isShaking_ = false;
  isShakedPlaying_ = false;
  isShakingPlaying_ = false;
  searchTask_.reset();
  base::RunLoop::main().cancelCalls(this, kSoundCall);
  if (lineImageView_) stopAnimationWhenSearched();
  if (handImageView_) stopAnimationWhenShaked();
  if (audioPlayer_) audioPlayer_->stop();
}

// ---- Animations ----

void ZATeamShakeViewController::playAnimationWhenShaking() {
  if (!handImageView_) return;
  wobbling_ = true;
  unsigned run = ++wobbleRun_;
  handImageView_->cancelAnimations();
  // The hand jumps to one extreme first, so the first swing covers the same arc as the later ones,
  // from -kWobbleAngle to +kWobbleAngle.
  handImageView_->setTransform(gfx::AffineTransform::makeRotation(-kWobbleAngle));
  wobble(kWobbleAngle, run);
}

// Makes one swing, whose completion starts the next with the opposite sign. The run number ends
// stale loops: if run 3 is stopped the counter becomes 4, and a new shake makes it 5. A late
// completion of run 3 then stops, although wobbling_ is true again.
void ZATeamShakeViewController::wobble(double toAngle, unsigned run) {
  // The animation holds the picture itself, so it does not depend on the screen keeping its
  // pointer.
  auto hand = handImageView_;
  ui::AnimationOptions options;
  options.curve = ui::AnimationCurve::Linear;
  ui::Animation::animate(
      kWobbleSeconds, 0, options,
      [hand, toAngle] { hand->setTransform(gfx::AffineTransform::makeRotation(toAngle)); },
      base::weakly(this, [toAngle, run](Self& me, bool finished) {
        if (finished && me.wobbling_ && run == me.wobbleRun_) me.wobble(-toAngle, run);
      }));
}

void ZATeamShakeViewController::stopAnimationWhenShaked() {
  wobbling_ = false;
  ++wobbleRun_;
  if (!handImageView_) return;
  handImageView_->cancelAnimations();
  // A swing cut short would otherwise leave the hand tilted.
  handImageView_->setTransform(gfx::AffineTransform::identity());
}

void ZATeamShakeViewController::playAnimationWhenSearching() {
  if (!lineImageView_) return;
  lineImageView_->setHidden(false);
  lineTurning_ = true;
  // The turn continues from the line's last angle, since stopping hides the line without
  // straightening it.
  turnLine(++lineRun_);
}

// Adds a quarter turn to the present transform and lets the completion ask for the next, so four
// calls make a circle. A full turn in one step would end on the transform it began with and show
// no movement.
void ZATeamShakeViewController::turnLine(unsigned run) {
  auto line = lineImageView_;
  ui::AnimationOptions options;
  options.curve = ui::AnimationCurve::Linear;
  options.allowUserInteraction = true;
  ui::Animation::animate(
      kLineQuarterSeconds, 0, options,
      [line] { line->setTransform(line->transform().rotated(3.14159265358979323846 / 2)); },
      base::weakly(this, [run](Self& me, bool finished) {
        if (finished && me.lineTurning_ && run == me.lineRun_) me.turnLine(run);
      }));
}

void ZATeamShakeViewController::stopAnimationWhenSearched() {
  lineTurning_ = false;
  // Makes a completion still on its way fail the run test in turnLine, even if another search has
  // started by then.
  ++lineRun_;
  if (!lineImageView_) return;
  lineImageView_->cancelAnimations();
  lineImageView_->setHidden(true);
}

// ---- Sounds ----

void ZATeamShakeViewController::playSoundWhenShaking(std::function<void()> then) {
  playFollowingSound(kShakeSound, &isShakingPlaying_, &onShakingPlaying_, std::move(then));
}

void ZATeamShakeViewController::playSoundWhenShaked(std::function<void()> then) {
  playFollowingSound(kShakedSound, &isShakedPlaying_, &onShakedPlaying_, std::move(then));
  // Asked for whether or not the end sound could start.
  media::SystemSound::play(media::SystemSound::kVibrate);
}

// The follow-up and its flag are set before the sound starts, because soundEnded picks the
// follow-up by the flag. When the start fails, soundEnded is queued and not called directly, so
// the caller finishes first and resetState can still cancel it.
void ZATeamShakeViewController::playFollowingSound(const char* name, bool* playing,
                                                   std::function<void()>* slot, std::function<void()> then) {
  *slot = std::move(then);
  *playing = true;
  // A sound that cannot be played must not hold the shake up: it goes on, silently.
  if (!playSystemSoundForResourceName(name, "wav"))
    base::RunLoop::main().callLater(this, 0, base::weakly(this, &Self::soundEnded), kSoundCall);
}

// Returns false when the player cannot prepare or cannot start. The file is looked up in the
// resources directory as name, dot, type.
bool ZATeamShakeViewController::playSystemSoundForResourceName(const std::string& name,
                                                               const std::string& type) {
  auto path = base::Paths::resourcesDir() / (name + "." + type);
  auto& session = media::AudioSession::shared();
  session.setCategory(media::AudioSession::Category::MediaPlayback);
  session.overrideOutputToSpeaker(true);
  session.setActive(true);
  // The old player is silenced before it is replaced; reports it still sends are ignored, as the
  // delegate methods compare the player with audioPlayer_.
  if (audioPlayer_) audioPlayer_->stop();
  audioPlayer_ = media::AudioPlayer::withContentsOfFile(path.string());
  audioPlayer_->setDelegate(base::sharedFrom<media::AudioPlayerDelegate>(this));
  if (!audioPlayer_->prepareToPlay()) return false;
  audioPlayer_->setCurrentTime(0);
  return audioPlayer_->play();
}

void ZATeamShakeViewController::soundEnded() {
  // The player stays alive while a follow-up may replace or stop it.
  auto keep = audioPlayer_;
  // The flags tell which sound has ended. With neither set, as after a reset, the call does
  // nothing, so a late end cannot start a search.
  if (isShakingPlaying_) {
    // Called through a copy, so the function stays whole even if the slot is assigned during the
    // call.
    auto then = onShakingPlaying_;
    if (then) then();
    isShakingPlaying_ = isShakedPlaying_ = false;
    return;
  }
  if (isShakedPlaying_) {
    auto then = onShakedPlaying_;
    if (then) then();
    isShakingPlaying_ = isShakedPlaying_ = false;
  }
}

void ZATeamShakeViewController::audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool) {
  if (&player == audioPlayer_.get()) soundEnded();
}

void ZATeamShakeViewController::audioPlayerEndInterruption(media::AudioPlayer& player) {
  // If the interruption's beginning has already reset the flags, soundEnded finds none set and
  // nothing is started twice.
  if (&player == audioPlayer_.get()) soundEnded();
}

void ZATeamShakeViewController::audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player,
                                                               const base::Error&) {
  if (&player == audioPlayer_.get()) resetKeepingSearch();
}

void ZATeamShakeViewController::audioPlayerBeginInterruption(media::AudioPlayer& player) {
  if (&player == audioPlayer_.get()) resetKeepingSearch();
}

// A call or a broken sound stops the shake where it is, but the screen is still
// there: a search already asked goes on, and its answer plays the end sound and
// opens the list (or says none was found) as usual.
void ZATeamShakeViewController::resetKeepingSearch() {
  // Held across the reset, which clears searchTask_, and then put back. If the first sound was cut
  // off before any search was asked, this is null and the shake simply ends.
  auto search = searchTask_;
  resetState();
  searchTask_ = search;
}
