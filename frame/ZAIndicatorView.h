#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "frame/ZAAnimatedIndicatorPoint.h"

// A ring of dots (8 unless given) starting at the top and running clockwise.
class ZAIndicatorView : public ui::View {
 public:
  explicit ZAIndicatorView(const gfx::Rect& frame, int pointCount = 8);
  ~ZAIndicatorView() override;

  int pointCount() const { return pointCount_; }
  const std::vector<std::shared_ptr<ZAAnimatedIndicatorPoint>>& points() const { return points_; }
  // Hiding stops loading; showing starts it again when the view has a superview.
  void setHidden(bool hidden);
  void startLoading();
  void stopLoading();
  void setPointBackgroundColor(gfx::Color color);
  void setPointForegroundColor(gfx::Color color);

  void layoutSubviews() override;
  void didMoveToWindow() override;

 private:
  void initialize();
  std::vector<std::shared_ptr<ZAAnimatedIndicatorPoint>> points_;
  int pointCount_;
  bool showedInMainWindowHierarchy_ = false;
  std::mutex lock_;
};
