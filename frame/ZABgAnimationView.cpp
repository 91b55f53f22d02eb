/*
 * Keeps the side panels' background in step with the stored animation type. updateAnimation
 * builds, adds and starts the wanted view when it is missing, then closes, detaches and drops the
 * other, so a repeated call with the same choice leaves the running view undisturbed.
 * stopAnimation drops both views, and the next updateAnimation starts afresh from the type stored
 * by then.
 */
#include "frame/ZABgAnimationView.h"

#include "frame/ZABgAnimationManager.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Screen.h"

std::shared_ptr<ZABgAnimationView> ZABgAnimationView::sharedInstance() {
  static base::Singleton<std::shared_ptr<ZABgAnimationView>> shared;
  if (!*shared)
    *shared = std::make_shared<ZABgAnimationView>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().height()));
  return *shared;
}

ZABgAnimationView::ZABgAnimationView(const gfx::Rect& frame) : ui::View(frame) {}

void ZABgAnimationView::updateAnimation() {
  switch (ZABgAnimationManager::sharedInstance().currentAnimationConfigType()) {
    case ZABgAnimationManager::kFlower:
      if (!flowerView_) {
        flowerView_ = std::make_shared<ZAFlowerBgAnimationView>(bounds());
        addSubview(flowerView_);
        flowerView_->startAnimation();
      }
      if (snowView_) {
        snowView_->closeAnimation();
        snowView_->removeFromSuperview();
        snowView_.reset();
      }
      break;
    case ZABgAnimationManager::kSnow:
      if (!snowView_) {
        snowView_ = std::make_shared<ZASnowBgAnimationView>(bounds());
        addSubview(snowView_);
        snowView_->startAnimation();
      }
      if (flowerView_) {
        flowerView_->closeAnimation();
        flowerView_->removeFromSuperview();
        flowerView_.reset();
      }
      break;
    // Type 0 and any unknown number end here: a running view stays until stopAnimation takes it
    // away.
    default:
      break;
  }
}

void ZABgAnimationView::stopAnimation() {
  if (snowView_) {
    snowView_->closeAnimation();
    snowView_->removeFromSuperview();
    snowView_.reset();
  }
  if (flowerView_) {
    flowerView_->closeAnimation();
    flowerView_->removeFromSuperview();
    flowerView_.reset();
  }
}
