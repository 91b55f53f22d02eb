#pragma once

// The client's blue spinner: 8 fins of 4 x 4 points on a circle of radius 7,
// colour 0x38B2CF, all corners rounded, hidden while stopped. The small form
// has 2 x 2 fins on a radius of 5 and comes already spinning.

#include <memory>

#include "platform/ui/ActivityIndicatorView.h"

class ZAActivityIndicatorView : public ui::ActivityIndicatorView {
 public:
  ZAActivityIndicatorView();
  explicit ZAActivityIndicatorView(const gfx::Rect& frame);

  static std::shared_ptr<ZAActivityIndicatorView> defaultBlueActivityIndicatorView();
  static std::shared_ptr<ZAActivityIndicatorView> samllBlueActivityIndicatorView();

  int numberOfFins() const { return fins_; }
  void setNumberOfFins(int fins) {
    fins_ = fins < 1 ? 1 : fins;
    setNeedsDisplay();
  }
  gfx::Size finSize() const { return finSize_; }
  void setFinSize(gfx::Size size) {
    finSize_ = size;
    setNeedsDisplay();
  }
  double indicatorRadius() const { return radius_; }
  void setIndicatorRadius(double radius) {
    radius_ = radius;
    setNeedsDisplay();
  }
  gfx::Size cornerRadii() const { return cornerRadii_; }
  void setCornerRadii(gfx::Size radii) {
    cornerRadii_ = radii;
    setNeedsDisplay();
  }

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  void initialize();
  int fins_ = 8;
  gfx::Size finSize_{4, 4};
  double radius_ = 7;
  gfx::Size cornerRadii_{20, 20};
};
