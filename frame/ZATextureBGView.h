#pragma once

// A tiled texture behind another view (its foreground view): it follows that
// view's frame, always a whole number of 200-point steps plus one step tall, and,
// when the foreground view scrolls, moves with the content and jumps back one
// step each time it has moved a whole step, so the texture seems endless.

#include <memory>

#include "layout/ZATiledImageView.h"

class ZATextureBGView : public ZATiledImageView {
 public:
  static constexpr double kStep = 200;

  explicit ZATextureBGView(const gfx::Rect& frame = {});
  ~ZATextureBGView() override;

  const gfx::Image& bgTextureImg() const { return bgTextureImg_; }
  // A new texture cross-fades over 0.7 s from the old one.
  void setBgTextureImg(const gfx::Image& image);
  const std::shared_ptr<ui::View>& foregroundView() const { return foregroundView_; }
  // Moves just below `view` in its superview and follows it from then on.
  void setForegroundView(const std::shared_ptr<ui::View>& view);

 private:
  void resize();
  void scrolled();
  gfx::Image bgTextureImg_;
  std::shared_ptr<ui::View> foregroundView_;
};

// A new texture view behind `view` (zero frame until placed); the view's own
// background becomes clear. Screens put the returned view where `view` goes.
std::shared_ptr<ZATextureBGView> addBGTexture(const std::shared_ptr<ui::View>& view);
