/*
 * Keeps a tiled texture directly behind another view, following its frame and, for a scroll view,
 * its offset. The texture is one step taller than needed and shifts by less than a step, so it
 * seems to scroll endlessly without growing with the content.
 */
#include "frame/ZATextureBGView.h"

#include <cmath>

#include "frame/UIImage_Category.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewObservers.h"

ZATextureBGView::ZATextureBGView(const gfx::Rect& frame) : ZATiledImageView(frame) {
  bgTextureImg_ = UIImage_Category::imageNamed("global_bg_tile@2x.png");
  setImage(bgTextureImg_);
}

ZATextureBGView::~ZATextureBGView() {
  // The observer holds a bare pointer to this texture, so it must not outlive it.
  if (foregroundView_) ui::ViewObservers::remove(*foregroundView_, this);
}

void ZATextureBGView::setBgTextureImg(const gfx::Image& image) {
  // Setting the same picture again would start a needless fade.
  if (image.pixels() == bgTextureImg_.pixels() && image.scale() == bgTextureImg_.scale()) return;
  // The old texture on top, fading away over the new one.
  auto old = std::make_shared<ZATiledImageView>(gfx::Rect({0, 0}, bounds().size));
  old->setImage(bgTextureImg_);
  addSubview(old);
  std::weak_ptr<ui::View> weakOld = old;
  ui::Animation::animate(
      0.7, [old] { old->setAlpha(0); },
      [weakOld](bool) {
        if (auto gone = weakOld.lock()) gone->removeFromSuperview();
      });
  bgTextureImg_ = image;
  setImage(image);
}

void ZATextureBGView::setForegroundView(const std::shared_ptr<ui::View>& view) {
  if (view == foregroundView_) return;
  // The superview may hold the last reference, and removal would then destroy the texture midway.
  auto keep = ref();
  removeFromSuperview();
  if (view && view->superview()) view->superview()->insertSubviewBelow(keep, view.get());
  if (foregroundView_) ui::ViewObservers::remove(*foregroundView_, this);
  foregroundView_ = view;
  if (view) {
    // Settled once here, so the callback needs no cast on each change.
    bool scrolls = dynamic_cast<ui::ScrollView*>(view.get()) != nullptr;
    ui::ViewObservers::add(*view, this, [this, scrolls](ui::View&, std::string_view key) {
      if (key == "frame") resize();
      if (scrolls && key == "contentOffset") scrolled();
    });
  }
  resize();
}

void ZATextureBGView::resize() {
  if (!foregroundView_) return;
  gfx::Rect f = isDescendantOf(foregroundView_.get()) ? foregroundView_->bounds() : foregroundView_->frame();
  // A view 2.5 steps high gets 4 steps: 3 to cover it and 1 spare for the shift in scrolled.
  double height = (std::ceil(f.height() / kStep) + 1) * kStep;
  ui::View::setFrame({f.x(), f.y(), f.width(), height});
}

void ZATextureBGView::scrolled() {
  auto* scroll = dynamic_cast<ui::ScrollView*>(foregroundView_.get());
  if (!scroll) return;
  double y = scroll->contentOffset().y;
  gfx::Rect f = frame();
  // An offset of 2.25 steps moves the texture up by 0.25. Rounding down keeps the shift from 0 to
  // under one step for negative offsets too, so no gap opens at the top.
  ui::View::setFrame(
      {f.x(), foregroundView_->frame().y() - (y - kStep * std::floor(y / kStep)), f.width(), f.height()});
}

std::shared_ptr<ZATextureBGView> addBGTexture(const std::shared_ptr<ui::View>& view) {
  auto texture = std::make_shared<ZATextureBGView>();
  texture->setForegroundView(view);
  // An opaque background would hide the texture. The view must not be null here.
  view->setBackgroundColor(gfx::Color::clear());
  return texture;
}
