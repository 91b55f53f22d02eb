/*
 * Turns strong accelerometer readings into a request for the data category and drives the motion
 * that goes with it. An accepted shake starts the pictures moving, then either asks for a location
 * fix, whose success or failure callback sends the request, or sends it straight away when
 * location is off. The answer only reloads the list. Both animations chain their steps through
 * completion callbacks that carry a run number, so a step left over from an earlier run finds a
 * different number and ends. Objects come from create(), since the registrations need a shared
 * owner.
 */
#include "friends/ZEContactShakeObject.h"

#include <cmath>
#include <cstdio>

#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "platform/base/Check.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"

namespace {

using Self = ZEContactShakeObject;

constexpr const char* kResetCall = "resetUpdateInterval";
constexpr const char* kWobbleCall = "shakeAnimationUpdate";
// The idle wobble turns the upper part about this point of its bounds.
constexpr double kAnchorX = 0.190476, kAnchorY = 0.656667;
constexpr double kWobbleAngle = -0.3;
constexpr double kWobbleSeconds = 0.25;
// Each repeat is one turn and one return, so three of them take 6 steps of 0.25 s, 1.5 s in all,
// well inside the 4 s period after which the wobble starts again.
constexpr int kWobbleRepeats = 3;
// The pictures' path: out, back, a small step out, back, then four rests.
constexpr double kPictureOffsets[] = {0, 20, 0, 6, 0, 0, 0, 0};
// Eight points make seven segments of 1.5 / 7, about 0.21 s each. The last point equals the first,
// so the cycle can start over without a jump.
constexpr int kPicturePoints = 8;
constexpr double kPictureCycle = 1.5;

std::string sixDecimals(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return text;
}

// The rotation is wrapped in a shift of the anchor to the origin, which is the view's centre, and
// back. For bounds of 320 by 160, dx is about -99 and dy about 25.
gfx::AffineTransform aboutAnchor(const ui::View& view, double angle) {
  if (angle == 0) return gfx::AffineTransform::identity();
  gfx::Rect b = view.bounds();
  double dx = (kAnchorX - 0.5) * b.width(), dy = (kAnchorY - 0.5) * b.height();
  return gfx::AffineTransform::makeTranslation(-dx, -dy)
      .concat(gfx::AffineTransform::makeRotation(angle))
      .concat(gfx::AffineTransform::makeTranslation(dx, dy));
}

}  // namespace

std::shared_ptr<ZEContactShakeObject> ZEContactShakeObject::create(const gfx::Rect& frame) {
  std::shared_ptr<Self> self(new Self());
  self->shakeView_ = std::make_shared<ZEContactShakeView>(frame);
  // The list lives as long as its view: a pointer that shares the view's ownership reaches it.
  self->listWiring_ = ui::wiring(
      std::shared_ptr<ui::TableView>(self->shakeView_, &self->shakeView_->listView()), self.get(), nullptr);
  self->listDelegation_ = base::delegation(self->shakeView_->listView(), self.get());
  self->location_ = std::make_shared<ZELocation>();
  self->location_->setDelegate(std::static_pointer_cast<ZELocationDelegate>(self));
  auto& accelerometer = ui::Accelerometer::shared();
  accelerometer.setUpdateInterval(kUpdateInterval);
  accelerometer.setDelegate(std::static_pointer_cast<ui::AccelerometerDelegate>(self));
  return self;
}

ZEContactShakeObject::~ZEContactShakeObject() {
  base::RunLoop::main().cancelCalls(this);
  if (audioPlayer_) audioPlayer_->stop();
  audioPlayer_.reset();
  if (location_) location_->stop();
}

// An empty category is stored too, which makes onShake refuse shakes, but no observer is
// registered for it.
void ZEContactShakeObject::setDataCategory(const std::string& category) {
  dataCategory_ = category;
  if (category.empty()) return;
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), category);
}

// ---- Shakes ----

void ZEContactShakeObject::accelerometerDidAccelerate(ui::Accelerometer&, const ui::Acceleration& a) {
  if (!accelerometerEnable_) return;
  if (std::fabs(a.x) < kShakeThreshold && std::fabs(a.y) < kShakeThreshold &&
      std::fabs(a.z) < kShakeThreshold)
    return;
  // A refused shake leaves detection on, so the quiet time starts only after an accepted one.
  if (!onShake()) return;
  accelerometerEnable_ = false;
  base::RunLoop::main().callLater(this, kQuietSeconds, base::weakly(this, &Self::resetUpdateInterval),
                                  kResetCall);
  if (audioFilePath_) startPlayAudio(*audioFilePath_);
}

void ZEContactShakeObject::resetUpdateInterval() {
  ui::Accelerometer::shared().setUpdateInterval(kUpdateInterval);
  accelerometerEnable_ = true;
}

bool ZEContactShakeObject::onShake() {
  // Nothing to ask for yet: a shake before the screen named its category counts for nothing.
  if (dataCategory_.empty()) return false;
  shakeAnimation(true);
  if (ZELocation::isLocationServiceEnabled()) {
    location_->stop();
    location_->refresh(services::LocationManager::kAccuracyBest);
  } else {
    getContactInfo();
  }
  return true;
}

// The fix is stored first because getContactInfo reads it, and the fetcher is stopped so that
// later updates do not each send another request.
void ZEContactShakeObject::didUpdate(ZELocation&, float lat, float lng) {
  locationLat_ = lat;
  locationLng_ = lng;
  getContactInfo();
  location_->stop();
}

// Without a new fix the request still goes out, with the last stored one, or with no coordinates
// if none has ever arrived.
void ZEContactShakeObject::didFail(ZELocation&, const base::Error&) { getContactInfo(); }

void ZEContactShakeObject::getContactInfo() {
  if (dataCategory_.empty()) return;
  auto& engine = ZEEngine::sharedInstance();
  engine.cancelAllTaskBySender(this);
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(dataCategory_), 0, 0);
  // The fix rides with its own task: the category's store is shared by every shake
  // and every screen, and a later shake must not change what an earlier one sent.
  if (locationLat_ != kNoFix && locationLng_ != kNoFix) {
    task->argDict()->set("lng", sixDecimals(locationLng_));
    task->argDict()->set("lat", sixDecimals(locationLat_));
  }
  engine.addTask(task);
}

void ZEContactShakeObject::requestSuccessForTask(const std::shared_ptr<ZETask>&) {
  TAVELO_CHECK_MAIN_THREAD();
  shakeView_->listView().reloadData();
}

void ZEContactShakeObject::startPlayAudio(const std::string& name) {
  if (audioPlayer_) audioPlayer_->stop();
  audioPlayer_.reset();
  auto path = base::Paths::resourcesDir() / (name + ".wav");
  audioPlayer_ = media::AudioPlayer::withContentsOfFile(path.string());
  // A missing or broken sound plays nothing.
  (void)audioPlayer_->play();
}

// ---- The pictures ----

void ZEContactShakeObject::shakeAnimation(bool on) {
  auto& a = shakeView_->shakeImageA();
  auto& b = shakeView_->shakeImageB();
  if (picturesRun_ != 0) {
    // Zeroing the run before cancelling keeps a completion of the old run from starting another
    // step. The saved centres then go back, since a new run takes the current centre as its rest
    // position and would drift if started mid-swing.
    picturesRun_ = 0;
    a.cancelAnimations();
    b.cancelAnimations();
    a.setCenter(restA_);
    b.setCenter(restB_);
  }
  if (!on) return;
  restA_ = a.center();
  restB_ = b.center();
  picturesRun_ = ++lastRun_;
  shakeAnimationing(a, false, picturesRun_);
  shakeAnimationing(b, true, picturesRun_);
}

void ZEContactShakeObject::shakeAnimationing(ui::View& view, bool toRight, unsigned run) {
  gfx::Point rest = view.center();
  auto target = std::static_pointer_cast<ui::View>(view.shared_from_this());
  // One segment of the path after another, for ever (until shakeAnimation(false)).
  auto step = std::make_shared<std::function<void(int)>>();
  // The function refers to itself weakly, as a strong reference would form a cycle that never
  // frees it.
  std::weak_ptr<std::function<void(int)>> weakStep = step;
  *step = [this, target, rest, toRight, run, weakStep](int k) {
    // k runs from 0 to 6 and each step heads for point k + 1: with toRight, k = 0 moves to +20 and
    // k = 2 to +6, while k = 4 to 6 hold still.
    double offset = kPictureOffsets[(k + 1) % kPicturePoints] * (toRight ? 1 : -1);
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::Linear;
    auto next = weakStep.lock();
    ui::Animation::animate(
        kPictureCycle / (kPicturePoints - 1), 0, options,
        [&] {
          target->setCenter({rest.x + offset, rest.y});
        },
        base::weakly(this, [next, run, k](Self& me, bool finished) {
          if (finished && next && me.picturesRun_ == run) (*next)((k + 1) % (kPicturePoints - 1));
        }));
  };
  // The running animation's completion keeps the steps alive.
  (*step)(0);
}

// ---- The idle wobble ----

void ZEContactShakeObject::shakeAnimationByAnchorPoint(bool on) {
  auto& upper = shakeView_->shakeView();
  // Cancelled by name so that a pending resetUpdateInterval survives; dropping that too would
  // leave accelerometer readings ignored after a shake.
  base::RunLoop::main().cancelCalls(this, kWobbleCall);
  ++wobbleRun_;
  idleWobble_ = false;
  upper.cancelAnimations();
  upper.setTransform(gfx::AffineTransform::identity());
  if (on) shakeAnimationUpdate();
}

void ZEContactShakeObject::shakeAnimationUpdate() {
  idleWobble_ = true;
  shakeView_->shakeView().cancelAnimations();
  wobbleStep(0, ++wobbleRun_);
  base::RunLoop::main().callLater(this, kIdleWobblePeriod, base::weakly(this, &Self::shakeAnimationUpdate),
                                  kWobbleCall);
}

// Even steps turn to the angle and odd ones return to 0, so step 5, the last, leaves the view
// unrotated.
void ZEContactShakeObject::wobbleStep(int step, unsigned run) {
  if (step >= 2 * kWobbleRepeats) return;
  auto upper = std::static_pointer_cast<ui::View>(shakeView_->shakeView().shared_from_this());
  double angle = step % 2 == 0 ? kWobbleAngle : 0;
  ui::AnimationOptions options;
  options.curve = ui::AnimationCurve::Linear;
  ui::Animation::animate(
      kWobbleSeconds, 0, options, [&] { upper->setTransform(aboutAnchor(*upper, angle)); },
      base::weakly(this, [step, run](Self& me, bool finished) {
        if (finished && me.wobbleRun_ == run) me.wobbleStep(step + 1, run);
      }));
}
