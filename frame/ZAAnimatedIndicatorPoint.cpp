/*
 * Manages one point of a linked ring, made of two stacked dots of which the upper one is shown or
 * hidden by its alpha. The points are joined through next_, and the cascade methods follow those
 * links to test or set cascaded_ on the points they reach. restore brings this point's colours,
 * alphas and flag back to rest without touching its neighbours.
 */
#include "frame/ZAAnimatedIndicatorPoint.h"

#include <cstdio>

#include "platform/base/RunLoop.h"

ZAAnimatedIndicatorPoint::ZAAnimatedIndicatorPoint(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
  background_ = std::make_shared<ZAIndicatorPoint>(gfx::Rect({0, 0}, bounds().size));
  foreground_ = std::make_shared<ZAIndicatorPoint>(gfx::Rect({0, 0}, bounds().size));
  addSubview(background_);
  addSubview(foreground_);
  // Gives the dots their first colours. The colour setters can't do it for the defaults, since
  // they return early when the colour equals the stored one.
  restore();
}

// Drops the main run loop's calls registered for this object, which could otherwise fire after it
// is gone.
ZAAnimatedIndicatorPoint::~ZAAnimatedIndicatorPoint() { base::RunLoop::main().cancelCalls(this); }

void ZAAnimatedIndicatorPoint::layoutSubviews() {
  background_->setFrame({{0, 0}, bounds().size});
  foreground_->setFrame({{0, 0}, bounds().size});
}

void ZAAnimatedIndicatorPoint::setPointBackgroundColor(gfx::Color color) {
  if (color == backgroundColor_) return;
  backgroundColor_ = color;
  background_->setPointColor(color);
}

void ZAAnimatedIndicatorPoint::setPointForegroundColor(gfx::Color color) {
  if (color == foregroundColor_) return;
  foregroundColor_ = color;
  foreground_->setPointColor(color);
}

void ZAAnimatedIndicatorPoint::restore() {
  cascaded_ = false;
  background_->setPointColor(backgroundColor_);
  foreground_->setPointColor(foregroundColor_);
  foreground_->setAlpha(0);
  background_->setAlpha(1);
}

// The upper dot counts as lit only above 0.8, so a point that is still fading in, or was just
// restored, isn't lit.
bool ZAAnimatedIndicatorPoint::lighted() const { return foreground_->alpha() > 0.8; }

// Clears this point only. While another point of the ring is still flagged, cycleAnimated stays
// true and a new start does nothing.
void ZAAnimatedIndicatorPoint::stopCascadedAnimation() {
  base::RunLoop::main().cancelCalls(this);
  cascaded_ = false;
}

bool ZAAnimatedIndicatorPoint::cycleAnimated() const {
  // Stops at a flagged point, at the end of an open chain or on return to this point. The links
  // must therefore not loop back to a later point that bypasses this one.
  for (const auto* p = this; p;) {
    if (p->cascaded_) return true;
    p = p->next_;
    if (p == this) return false;
  }
  return false;
}

void ZAAnimatedIndicatorPoint::startCascadedAlphaInOutAnimation() {
  if (cycleAnimated()) return;
  // Flags the points along the links, so a second start from one of them returns at once.
  for (auto* p = this; p;) {
    p->cascaded_ = true;
    p = p->next_;
    if (p == this) break;
  }
  continueCascadedAnimation();
}

void ZAAnimatedIndicatorPoint::continueCascadedAnimation() {
  if (!cascaded_) return;
  (void)window();  // the ring's cascade shows nothing further
}

std::string ZAAnimatedIndicatorPoint::description() const {
  char buf[128];
  std::snprintf(buf, sizeof buf, "<ZAAnimatedIndicatorPoint %p; _animationCascaded=%s; tag=%d>",
                static_cast<const void*>(this), cascaded_ ? "YES" : "NO", tag());
  return buf;
}
