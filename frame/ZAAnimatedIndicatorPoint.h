/*
 * Declares a point that takes part in a cascade around a ring. The owner links the points with
 * setNextAnimatedPoint before starting the cascade, because the start flags only those it can
 * reach at that moment. The links are plain pointers, so a linked point has to stay alive while
 * others still lead to it.
 */
#pragma once

#include <memory>
#include <string>

#include "frame/ZAIndicatorPoint.h"

// A ring point: a resting dot with a lit dot over it, linked to the next point.
class ZAAnimatedIndicatorPoint : public ui::View {
 public:
  explicit ZAAnimatedIndicatorPoint(const gfx::Rect& frame = {});
  ~ZAAnimatedIndicatorPoint() override;

  void setPointBackgroundColor(gfx::Color color);
  void setPointForegroundColor(gfx::Color color);
  // Not owned.
  void setNextAnimatedPoint(ZAAnimatedIndicatorPoint* next) { next_ = next; }
  ZAAnimatedIndicatorPoint* nextAnimatedPoint() const { return next_; }
  bool animationCascaded() const { return cascaded_; }

  void restore();
  bool lighted() const;
  // Flags this point alone, which is enough to make cycleAnimated true for points that lead to it.
  void prepareCascadeAnimation() { cascaded_ = true; }
  void stopCascadedAnimation();
  bool cycleAnimated() const;
  void startCascadedAlphaInOutAnimation();
  void continueCascadedAnimation();
  std::string description() const override;

  void layoutSubviews() override;

 private:
  std::shared_ptr<ZAIndicatorPoint> background_;
  std::shared_ptr<ZAIndicatorPoint> foreground_;
  // Kept here as well as in the dots so that restore can apply them again.
  gfx::Color backgroundColor_ = gfx::Color::hex(0x38B2CF);
  gfx::Color foregroundColor_ = gfx::Color::hex(0x38B2CF);
  ZAAnimatedIndicatorPoint* next_ = nullptr;
  bool cascaded_ = false;
};
