/*
 * Picks an entrance effect by number and runs it on a view that already shows its new picture. The
 * scale effect is a chain in which each step starts from the completion of the one before; flip
 * and fade are single animations. User interaction stays allowed during scale and fade.
 */
#include "frame/ZEImageAnimation.h"

#include "platform/base/Crypto.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace {
ui::AnimationOptions interactive() {
  ui::AnimationOptions options;
  options.allowUserInteraction = true;
  return options;
}
}  // namespace

int ZEImageAnimation::resolvedType(int type) {
  // The remainder is 0 to 3, so adding 1 stays within kScale to kFade: a random 6 leaves 2 and
  // gives 3, kFlipRight.
  return type == kRandom ? static_cast<int>(base::randomUInt32() % 4) + 1 : type;
}

void ZEImageAnimation::imageShowAnimation(ui::View* view, const std::shared_ptr<ui::View>& oldView,
                                          int type) {
  if (!view) return;
  switch (resolvedType(type)) {
    case kScale:
      imageShowScaleAnimation(*view);
      break;
    case kFlipLeft:
    case kFlipRight:
      imageShowFlipAnimation(*view, resolvedType(type));
      break;
    case kFade:
    case kFadeAlways:
      imageShowFadeAnimation(*view, oldView);
      break;
    default:
      break;
  }
}

void ZEImageAnimation::imageShowScaleAnimation(ui::View& view) {
  double w = view.bounds().width(), h = view.bounds().height();
  // The start scale divides by both sides, so an empty view is left as it is. A view of 100 by 50
  // starts at 0.01 by 0.02, one point each way.
  if (w <= 0 || h <= 0) return;
  view.setTransform(gfx::AffineTransform::makeScale(1 / w, 1 / h));
  auto target = std::static_pointer_cast<ui::View>(view.ref());
  // The completions hold the view weakly: if it goes away between two steps, the chain ends there.
  std::weak_ptr<ui::View> weak = target;
  ui::Animation::animate(
      0.3, 0, interactive(), [&] { view.setTransform(gfx::AffineTransform::makeScale(1.1, 1.1)); },
      [weak](bool) {
        auto v = weak.lock();
        if (!v) return;
        ui::Animation::animate(
            0.1, 0, interactive(), [&] { v->setTransform(gfx::AffineTransform::makeScale(0.9, 0.9)); },
            [weak](bool) {
              auto again = weak.lock();
              if (!again) return;
              ui::Animation::animate(0.1, 0, interactive(), [&] { again->setTransform({}); });
            });
      });
}

void ZEImageAnimation::imageShowFlipAnimation(ui::View& view, int type) {
  ui::Animation::transition(
      view, 0.7,
      type == kFlipLeft ? ui::AnimationTransition::FlipFromLeft : ui::AnimationTransition::FlipFromRight, {});
}

void ZEImageAnimation::imageShowFadeAnimation(ui::View& view, const std::shared_ptr<ui::View>& oldView) {
  if (!oldView) return;
  oldView->setFrame({0, 0, view.bounds().width(), view.bounds().height()});
  oldView->setAutoresizingMask(view.autoresizingMask());
  oldView->setContentMode(view.contentMode());
  view.addSubview(oldView);
  // The completion owns the old picture's view until the fade ends, then takes it out so that no
  // invisible layer stays on top.
  ui::Animation::animate(
      0.7, 0, interactive(), [&] { oldView->setAlpha(0); },
      [oldView](bool) { oldView->removeFromSuperview(); });
}
