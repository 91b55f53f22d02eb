/*
 * Lets seeds drift down the panel on curved, swaying paths. startAnimation queues the creation of
 * the seeds on the main run loop and starts step, which requeues itself while the view is running
 * and in a window. Each step that is seen forces a layout, and layoutSubviews computes position
 * and rotation from the clock, so skipped frames cost smoothness but not place. closeAnimation
 * cancels both kinds of queued call and clears the seeds.
 */
#include "frame/ZAFlowerBgAnimationView.h"

#include <cmath>

#include "frame/UIImage_Category.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Screen.h"

namespace {

// Separate names let cleanAnimation cancel the waiting seeds without breaking the frame chain.
constexpr const char* kSeedCall = "seed";
constexpr const char* kFrameCall = "frame";

struct SeedStart {
  double x;
  int flower;
};
constexpr SeedStart kSeeds[ZAFlowerBgAnimationView::kSeedCount] = {
    {180, 1}, {90, 1}, {135, 2}, {225, 1}, {90, 2}, {180, 1}, {135, 2}, {90, 1}, {45, 1}, {225, 2}};

// Quadratic Bézier from a to b with control point c; at t = 0.5 the weights are 0.25, 0.5 and
// 0.25.
gfx::Point quadPoint(gfx::Point a, gfx::Point c, gfx::Point b, double t) {
  double u = 1 - t;
  return {u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y};
}

}  // namespace

// Turns a fraction of the path's length, not of the curve parameter, into a point: it samples the
// curves, sums the distances and interpolates within the segment that holds the target length.
// Four curves give 97 points.
gfx::Point ZAFlowerBgAnimationView::SeedPath::pointAt(double fraction) const {
  // Sampled finely enough that the pace is even to the eye.
  constexpr int kSteps = 24;
  std::vector<gfx::Point> points{start};
  gfx::Point from = start;
  for (const auto& curve : curves) {
    for (int i = 1; i <= kSteps; ++i)
      points.push_back(quadPoint(from, curve.control, curve.end, double(i) / kSteps));
    from = curve.end;
  }
  std::vector<double> lengths{0};
  for (std::size_t i = 1; i < points.size(); ++i)
    lengths.push_back(lengths.back() +
                      std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
  double target = std::clamp(fraction, 0.0, 1.0) * lengths.back();
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (lengths[i] < target) continue;
    double span = lengths[i] - lengths[i - 1];
    // Two equal samples give a zero span, which must not be divided by.
    double t = span > 0 ? (target - lengths[i - 1]) / span : 0;
    return {points[i - 1].x + t * (points[i].x - points[i - 1].x),
            points[i - 1].y + t * (points[i].y - points[i - 1].y)};
  }
  return points.back();
}

std::shared_ptr<ZAFlowerBgAnimationView> ZAFlowerBgAnimationView::sharedInstance() {
  static base::Singleton<std::shared_ptr<ZAFlowerBgAnimationView>> shared([] {
    return new std::shared_ptr<ZAFlowerBgAnimationView>(std::make_shared<ZAFlowerBgAnimationView>(
        gfx::Rect(0, 0, 320, ui::Screen::main().bounds().height())));
  });
  return *shared;
}

ZAFlowerBgAnimationView::ZAFlowerBgAnimationView(const gfx::Rect& frame)
    : ui::View(frame), random_(static_cast<std::uint32_t>(base::Clock::wallSeconds())) {}

ZAFlowerBgAnimationView::~ZAFlowerBgAnimationView() { base::RunLoop::main().cancelCalls(this); }

// Keeps the low 31 bits, so the value also fits a signed int.
std::uint32_t ZAFlowerBgAnimationView::nextRandom() { return random_() & 0x7fffffff; }

std::vector<ZAFlowerBgAnimationView::ScheduledSeed> ZAFlowerBgAnimationView::seedSchedule() {
  std::vector<ScheduledSeed> schedule;
  float t = 0;
  for (int i = 0; i < kSeedCount; ++i) {
    // Each gap is 1.25 to 2.99 seconds; a draw of 200 leaves 25 and gives 1.5. The first seed
    // starts at 0.
    if (i > 0) t += 1.25f + static_cast<float>(nextRandom() % 175) / 100.0f;
    schedule.push_back({kSeeds[i].x, kSeeds[i].flower, t});
  }
  return schedule;
}

void ZAFlowerBgAnimationView::startAnimation() {
  if (running_) return;
  running_ = true;
  cleanAnimation();
  setHidden(false);
  for (const auto& seed : seedSchedule()) {
    auto info = base::Value(base::Dictionary::make({{"x", seed.x}, {"flower", seed.flower}}));
    // The weak callback does not keep the view alive while the seed waits its turn.
    base::RunLoop::main().callLater(
        this, seed.time,
        base::weakly(this, [info](ZAFlowerBgAnimationView& self) { self._realCreateOneAnimation(info); }),
        kSeedCall);
  }
  step();
}

// step ends its chain outside a window, so entering one has to start it again.
void ZAFlowerBgAnimationView::didMoveToWindow() { step(); }

bool ZAFlowerBgAnimationView::seen() const {
  // One hidden or fully transparent ancestor is enough to make the seeds invisible.
  for (const ui::View* v = this; v; v = v->superview())
    if (v->isHidden() || v->alpha() <= 0) return false;
  return true;
}

void ZAFlowerBgAnimationView::step() {
  auto& loop = base::RunLoop::main();
  // Callers besides the timer reach this method; cancelling first keeps a single frame chain.
  loop.cancelCalls(this, kFrameCall);
  if (!running_ || !window()) return;
  const bool visible = seen();
  if (visible && !seeds_.empty()) {
    setNeedsLayout();
    layoutIfNeeded();
  }
  // An unseen view keeps checking at its own interval, because nothing here reports that an
  // ancestor became visible again.
  loop.callLater(this, visible ? kFrameInterval : kUnseenInterval,
                 base::weakly(this, [](ZAFlowerBgAnimationView& self) { self.step(); }), kFrameCall);
}

void ZAFlowerBgAnimationView::closeAnimation() {
  base::RunLoop::main().cancelCalls(this, kSeedCall);
  base::RunLoop::main().cancelCalls(this, kFrameCall);
  if (!running_) return;
  cleanAnimation();
  setHidden(true);
  running_ = false;
}

void ZAFlowerBgAnimationView::cleanAnimation() {
  base::RunLoop::main().cancelCalls(this, kSeedCall);
  seeds_.clear();
  // A copy, since removing the views changes the original list.
  auto subviews = this->subviews();
  for (const auto& sub : subviews) {
    sub->cancelAnimations();
    sub->removeFromSuperview();
  }
  cancelAnimations();
}

void ZAFlowerBgAnimationView::willMoveToSuperview(View* newSuperview) {
  if (!newSuperview) cleanAnimation();
}

void ZAFlowerBgAnimationView::_realCreateOneAnimation(const base::Value& info) {
  const auto& dict = info.dictionaryValue();
  if (!dict) return;
  createOneFlowerAnimationWithX(dict->get("x").doubleValue(),
                                static_cast<int>(dict->get("flower").intValue()));
}

// Places four joined curves that bulge 25 points left and right in turn. For height 480, s is 192
// and y0 lies between 144 and 191, so the path starts at y = -48 to -1 and ends at 720 to 767,
// beyond both edges.
ZAFlowerBgAnimationView::SeedPath ZAFlowerBgAnimationView::seedPath(double x, double screenHeight,
                                                                    std::uint32_t r) {
  double s = screenHeight / 2.5;
  double q = s * 0.25;
  auto qi = static_cast<std::uint32_t>(q);
  // The check avoids a remainder by zero when the height is below 10.
  double y0 = std::trunc(3 * q + (qi > 0 ? r % qi : 0));
  SeedPath path;
  path.start = {x, y0 - s};
  path.curves = {{{{x - 50, y0 - s / 2}, {x, y0}},
                  {{x + 50, y0 + s / 2}, {x, y0 + s}},
                  {{x - 50, y0 + 1.5 * s}, {x, y0 + 2 * s}},
                  {{x + 50, y0 + 2.5 * s}, {x, y0 + 3 * s}}}};
  return path;
}

void ZAFlowerBgAnimationView::createOneFlowerAnimationWithX(double x, int flower) {
  auto image =
      UIImage_Category::imageNamed(flower == 1 ? "sidebar_pugongying1@2x.png" : "sidebar_pugongying2@2x.png");
  // Waits outside the top left corner until the first layout places it.
  auto view = std::make_shared<ui::ImageView>(gfx::Rect(-35, -55, 35, 35));
  view->setImage(image);
  view->setOpaque(true);
  addSubview(view);
  Seed seed;
  seed.view = view;
  seed.path = seedPath(x, ui::Screen::main().bounds().height(), nextRandom());
  seed.startedAt = base::Clock::nowSeconds();
  seed.spinAngle = nextRandom() % 2 == 0 ? 3.1415927 : 3.1414926;
  // Between 7 and 16.9 seconds for one turn through spinAngle, about half a circle.
  seed.spinDuration = 7 + static_cast<double>(nextRandom() % 100) / 10;
  seeds_.push_back(std::move(seed));
  setNeedsLayout();
}

// A seed stands where its animations put it at the time of the view's layout.
void ZAFlowerBgAnimationView::layoutSubviews() {
  double now = base::Clock::nowSeconds();
  for (const auto& seed : seeds_) {
    double elapsed = std::max(0.0, now - seed.startedAt);
    // The path repeats after kPathDuration, while the rotation uses the full elapsed time and so
    // runs on without a jump.
    seed.view->setCenter(seed.path.pointAt(std::fmod(elapsed, kPathDuration) / kPathDuration));
    seed.view->setTransform(gfx::AffineTransform::makeRotation(seed.spinAngle * elapsed / seed.spinDuration));
  }
}
