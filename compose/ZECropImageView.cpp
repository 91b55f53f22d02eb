/*
 * Lets the user drag and pinch a photo under a fixed crop rectangle and cuts out the part beneath
 * it. The centre and transform of the photo's view are the whole state of the gesture: fit sets
 * them, touches change them, settle makes the photo cover the rectangle again, and
 * resultRectInSrcImage turns them back into photo coordinates. Covering goes by cropSizeInScreen_
 * but the result by the mask's own cropRect, so the two must describe the same place.
 */
#include "compose/ZECropImageView.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/gfx/Canvas.h"
#include "platform/ui/Animation.h"

ZECropImageView::ZECropImageView(const gfx::Rect& frame) : ui::View(frame) {
  setMultipleTouchEnabled(true);
  setBackgroundColor(gfx::Color::clear());
  srcImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 0, 0));
  addSubview(srcImageView_);
}

void ZECropImageView::setCropPatView(std::shared_ptr<ZECropPatView> mask) {
  if (cropPatView_) cropPatView_->removeFromSuperview();
  cropPatView_ = std::move(mask);
  if (cropPatView_) addSubview(cropPatView_);
  // The photo goes beneath the mask, which was just added. Without a mask the crop result is an
  // empty rectangle.
  sendSubviewToBack(srcImageView_.get());
}

void ZECropImageView::setCropSizeInScreen(const gfx::Rect& rect) {
  cropSizeInScreen_ = rect;
  fit();
}

void ZECropImageView::setCropImageSource(const gfx::Image& image) {
  sourceImage_ = image;
  srcImageView_->setImage(image);
  if (!image.isNull()) {
    gfx::Size s = image.size();
    double side = std::max(s.width, s.height);
    cropSizeInImage_ = {0, 0, side, side};
  }
  fit();
}

// The photo fills the crop rectangle and is centred on it.
void ZECropImageView::fit() {
  if (sourceImage_.isNull()) return;
  const gfx::Rect& c = cropSizeInScreen_;
  gfx::Size i = sourceImage_.size();
  if (i.width <= 0 || i.height <= 0) return;
  // The larger ratio makes the photo cover both directions: 400 by 200 over a 100 by 100 rectangle
  // gives max(0.25, 0.5) = 0.5, so it is shown 200 by 100 and hangs over by 50 on the left and
  // right.
  double s = std::max(c.size.width / i.width, c.size.height / i.height);
  // Drops the scale of earlier pinches, under which the frame set next would be misread.
  srcImageView_->setTransform(gfx::AffineTransform::identity());
  srcImageView_->setFrame({c.origin.x + (c.size.width - i.width * s) / 2,
                           c.origin.y + (c.size.height - i.height * s) / 2, i.width * s, i.height * s});
}

// --- Touches ---

std::string ZECropImageView::keyOf(const ui::Touch& touch) {
  // The key is the touch's address, so it stands for one finger only as long as the same object
  // comes with all of its events.
  char key[32];
  std::snprintf(key, sizeof key, "%" PRIxPTR, reinterpret_cast<std::uintptr_t>(&touch));
  return key;
}

gfx::Point ZECropImageView::location(const ui::Touch& touch) const {
  // Measured outside the photo, whose own coordinates shift while it is dragged.
  return touch.locationInView(superview() ? superview() : this);
}

void ZECropImageView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  for (const auto& t : touches) {
    dicTouches_[keyOf(*t)] = {location(*t)};
    tracked_[keyOf(*t)] = t;
  }
}

void ZECropImageView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  if (dicTouches_.size() == 1) {
    for (const auto& t : touches) {
      auto key = keyOf(*t);
      gfx::Point p = location(*t);
      auto it = dicTouches_.find(key);
      // A finger not seen before only has its place noted; moving the photo needs an earlier point
      // to measure from.
      if (it == dicTouches_.end()) {
        dicTouches_[key] = {p};
        tracked_[key] = t;
        continue;
      }
      gfx::Point c = srcImageView_->center();
      srcImageView_->setCenter({c.x + p.x - it->second.point.x, c.y + p.y - it->second.point.y});
      it->second.point = p;
    }
    return;
  }
  // A pinch: the first tracked moved touch and another tracked one (moved or not).
  std::string a, b;
  gfx::Point a1, b1;
  for (const auto& t : touches) {
    auto key = keyOf(*t);
    if (!dicTouches_.count(key)) continue;
    if (a.empty()) {
      a = key;
      a1 = location(*t);
    } else {
      b = key;
      b1 = location(*t);
    }
  }
  if (a.empty()) return;
  // The other finger did not move in this event, so its last stored point serves as both its old
  // and its new place.
  if (b.empty()) {
    for (const auto& [key, info] : dicTouches_)
      if (key != a) {
        b = key;
        b1 = info.point;
        break;
      }
  }
  if (b.empty()) return;
  gfx::Point a0 = dicTouches_[a].point, b0 = dicTouches_[b].point;
  const double before = std::hypot(a0.x - b0.x, a0.y - b0.y);
  const double after = std::hypot(a1.x - b1.x, a1.y - b1.y);
  // Fingers that started on one point give no scale: the step is skipped.
  if (before <= 0 || after <= 0) {
    dicTouches_[a].point = a1;
    dicTouches_[b].point = b1;
    return;
  }
  // The square root damps the pinch: fingers going from 100 to 144 points apart scale the photo by
  // 1.2, not 1.44.
  const double f = std::sqrt(after / before);
  gfx::Point c = srcImageView_->center();
  gfx::Point m0{(a0.x + b0.x) / 2, (a0.y + b0.y) / 2}, m1{(a1.x + b1.x) / 2, (a1.y + b1.y) / 2};
  // Keeps the photo point that was under the old midpoint under the new one. With centre 100,
  // midpoint going from 120 to 125 and f = 1.2, the centre becomes 125 - 1.2 * 20 = 101.
  srcImageView_->setCenter({m1.x - f * (m0.x - c.x), m1.y - f * (m0.y - c.y)});
  srcImageView_->setTransform(srcImageView_->transform().scaled(f, f));
  dicTouches_[a].point = a1;
  dicTouches_[b].point = b1;
}

void ZECropImageView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  // One lifted finger ends the gesture for all: those still down are forgotten, and their moves do
  // nothing while no touch is tracked.
  dicTouches_.clear();
  tracked_.clear();
  settle();
}

void ZECropImageView::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
  touchesEnded(touches, event);
}

// The photo covers the crop rectangle again: it grows in the tighter direction
// when it became smaller, and snaps to the nearer edge when dragged aside.
void ZECropImageView::settle() {
  gfx::Rect f = srcImageView_->frame();
  const gfx::Rect& c = cropSizeInScreen_;
  if (f.size.width <= 0 || f.size.height <= 0) return;
  double x = f.origin.x, y = f.origin.y, w = f.size.width, h = f.size.height;
  // The factor needed to cover the rectangle; below 1 the photo is already large enough. For 80 by
  // 160 over 100 by 100 it is 1.25, giving 100 by 200.
  double k = std::max(c.size.width / w, c.size.height / h);
  double grow = 1;
  if (std::trunc(k) >= 1) {
    grow = k;
    w *= k;
    h *= k;
  }
  // With the photo now at least as wide as the rectangle, a gap can be on one side only. For a
  // rectangle from 50 to 150 and a photo 200 wide at -80, the right edge is at 120, so x becomes
  // -50.
  if (x < c.minX() && x + w < c.maxX())
    x = c.maxX() - w;
  else if (x > c.minX() && x + w > c.maxX())
    x = c.minX();
  if (y < c.minY() && y + h < c.maxY())
    y = c.maxY() - h;
  else if (y > c.minY() && y + h > c.maxY())
    y = c.minY();
  auto image = srcImageView_;
  ui::AnimationOptions options;
  options.curve = ui::AnimationCurve::EaseInOut;
  ui::Animation::animate(0.4, 0, options, [image, grow, x, y, w, h] {
    // Growth goes into the transform, not the frame, because resultRectInSrcImage reads the scale
    // from there.
    if (grow != 1) image->setTransform(image->transform().scaled(grow, grow));
    image->setCenter({x + w / 2, y + h / 2});
  });
}

// --- Cropping ---

gfx::Rect ZECropImageView::resultRectInSrcImage() {
  if (sourceImage_.isNull() || !cropPatView_) return {};
  gfx::Rect inView = cropPatView_->convertRectTo(cropPatView_->cropRect(), srcImageView_.get());
  const double frameWidth = srcImageView_->frame().size.width;
  if (frameWidth <= 0) return {};
  // Photo pixels per point as shown, pinch included. A photo 400 wide, fitted to 200 and pinched
  // to twice that, gives 1; a mask covering 50 unscaled points is scaled to 100 below and so means
  // 100 pixels.
  const double c = sourceImage_.size().width / frameWidth;
  gfx::AffineTransform t = srcImageView_->transform();
  gfx::AffineTransform scale{t.a, t.b, t.c, t.d, 0, 0};
  gfx::Rect r = scale.apply(inView);
  // Rounding noise of the pinch's square roots is not a part of a pixel.
  auto clean = [](double v) {
    double n = std::round(v);
    return std::abs(v - n) < 1e-6 ? n : v;
  };
  return {clean(r.origin.x * c), clean(r.origin.y * c), clean(r.size.width * c), clean(r.size.height * c)};
}

// False only when there is no photo. Either pointer may be null, and an empty crop still answers
// true, with a null picture.
bool ZECropImageView::getCropResult(gfx::Rect* rect, gfx::Image* cropped, int) {
  if (sourceImage_.isNull()) return false;
  gfx::Rect r = resultRectInSrcImage();
  if (rect) *rect = r;
  if (!cropped) return true;
  gfx::Size out = r.size;
  if (cropPatView_ && (cropPatView_->fixOutSize().width > 0 || cropPatView_->fixOutSize().height > 0))
    out = cropPatView_->fixOutSize();
  if (out.width < 1 || out.height < 1 || r.size.width <= 0) {
    *cropped = {};
    return true;
  }
  // The width alone sets the scale, for both directions, so the photo is not distorted by a fixed
  // output of another shape. A crop 200 wide starting at 60 and drawn 100 wide gives 0.5 and puts
  // the photo's left edge at -30.
  const double t = out.width / r.size.width;
  gfx::Canvas canvas({std::round(out.width), std::round(out.height)}, 1);
  gfx::Size i = sourceImage_.size();
  canvas.drawImage(sourceImage_, {-t * r.origin.x, -t * r.origin.y, t * i.width, t * i.height});
  *cropped = canvas.makeImage();
  return true;
}
