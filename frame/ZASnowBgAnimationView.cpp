/*
 * Runs two snow pictures down the view in endless rounds, each round ending by scheduling the next
 * on the main run loop. Both layers share one routine, fall, and differ only in the numbers and
 * the call name passed to it. Callbacks hold the view weakly, so a round under way does not keep
 * it alive.
 */
#include "frame/ZASnowBgAnimationView.h"

#include "frame/UIImage_Category.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

namespace {
// Names for the pending calls, so that one layer's next round can be cancelled without touching
// the other's.
constexpr const char* kQuickCall = "quick";
constexpr const char* kSlowCall = "slow";
}  // namespace

std::shared_ptr<ZASnowBgAnimationView> ZASnowBgAnimationView::sharedInstance() {
  static base::Singleton<std::shared_ptr<ZASnowBgAnimationView>> shared([] {
    return new std::shared_ptr<ZASnowBgAnimationView>(
        std::make_shared<ZASnowBgAnimationView>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().height())));
  });
  return *shared;
}

ZASnowBgAnimationView::ZASnowBgAnimationView(const gfx::Rect& frame) : ui::View(frame) {
  quickLayer_ = std::make_shared<ui::ImageView>(gfx::Rect(0, -kQuickHeight, 320, kQuickHeight));
  quickLayer_->setImage(UIImage_Category::imageNamed("sidebar animation_snow_quick@2x.png"));
  quickLayer_->setOpaque(true);
  slowLayer_ = std::make_shared<ui::ImageView>(gfx::Rect(0, -kSlowHeight, 320, kSlowHeight));
  slowLayer_->setImage(UIImage_Category::imageNamed("sidebar animation_snow_slow@2x.png"));
  slowLayer_->setOpaque(true);
  addSubview(quickLayer_);
  addSubview(slowLayer_);
  // Touches pass through to whatever lies behind the snow.
  setUserInteractionEnabled(false);
  setClipsToBounds(false);
}

ZASnowBgAnimationView::~ZASnowBgAnimationView() { base::RunLoop::main().cancelCalls(this); }

std::shared_ptr<ZASnowBgAnimationView> ZASnowBgAnimationView::self() {
  return std::static_pointer_cast<ZASnowBgAnimationView>(ref());
}

void ZASnowBgAnimationView::startAnimation() {
  // A second start would throw the quick layer back to the top in the middle of its fall.
  if (running_) return;
  setHidden(false);
  running_ = true;
  _startAnimation();
}

// Hides the view and clears the flag; fall does not look at the flag, so the rounds go on out of
// sight.
void ZASnowBgAnimationView::closeAnimation() {
  if (!running_) return;
  setHidden(true);
  running_ = false;
}

void ZASnowBgAnimationView::_startAnimation() {
  _startQuickAnimation();
  auto& loop = base::RunLoop::main();
  // Closing and starting again within 9.5 seconds would otherwise leave two slow starts waiting.
  loop.cancelCalls(this, kSlowCall);
  std::weak_ptr<ZASnowBgAnimationView> weak = self();
  loop.callLater(
      this, 9.5,
      [weak] {
        if (auto view = weak.lock()) view->_startSlowAnimation();
      },
      kSlowCall);
}

void ZASnowBgAnimationView::_startQuickAnimation() {
  fall({&ZASnowBgAnimationView::quickLayer_, kQuickHeight, 25.0, 0, 5.9, kQuickCall});
}

void ZASnowBgAnimationView::_startSlowAnimation() {
  // Delay and fall add up to 30.9 seconds, the same as the quick layer's 25 plus 5.9, so the two
  // keep their distance from round to round.
  fall({&ZASnowBgAnimationView::slowLayer_, kSlowHeight, 28.125, 2.775, 0, kSlowCall});
}

// Lets one layer fall from above the view to below it, puts it back on top and
// starts it again after its pause.
void ZASnowBgAnimationView::fall(const Fall& f) {
  ui::ImageView& layer = *(this->*f.layer);
  layer.setFrame({0, -f.height, 320, f.height});
  std::weak_ptr<ZASnowBgAnimationView> weak = self();
  ui::AnimationOptions options;
  options.curve = ui::AnimationCurve::Linear;
  options.allowUserInteraction = true;
  // Read anew each round, so a changed view height counts from the next fall on.
  double bottom = bounds().height();
  ui::Animation::animate(
      f.duration, f.delay, options,
      [&layer, bottom, f] {
        layer.setFrame({0, bottom, 320, f.height});
      },
      [weak, f](bool) {
        auto view = weak.lock();
        if (!view) return;
        (view.get()->*f.layer)->setFrame({0, -f.height, 320, f.height});
        // With animations off the loop would come round without the clock moving.
        if (!ui::Animation::areEnabled() && f.pause <= 0) return;
        auto& loop = base::RunLoop::main();
        // Leaves at most one waiting round per layer, even if falls from two starts both finish.
        loop.cancelCalls(view.get(), f.call);
        loop.callLater(
            view.get(), f.pause,
            [weak, f] {
              if (auto again = weak.lock()) again->fall(f);
            },
            f.call);
      });
}
