#pragma once

// A scroll view that zooms one view inside it by pinch: the view keeps its frame
// at scale 1 and grows with the scale, the content size follows, and the scale
// stays between the two limits. Optionally the zoomed view stays centred while it
// is smaller than the scroll view.

#include <memory>

#include "platform/gfx/Geometry.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"

class ZAZoomingScrollView : public ui::ScrollView {
 public:
  explicit ZAZoomingScrollView(const gfx::Rect& frame);

  void setZoomLimits(double minimum, double maximum);
  double minimumZoomScale() const { return minimum_; }
  double maximumZoomScale() const { return maximum_; }
  double zoomScale() const { return scale_; }
  // Clamped to the limits.
  void setZoomScale(double scale);
  void setCentresZoomedView(bool on) { centres_ = on; }

  // The view that zooms and its frame and content size at scale 1.
  void setZoomedView(const ui::ViewRef& view, const gfx::Rect& frame, gfx::Size contentSize);
  const ui::ViewRef& zoomedView() const { return zoomed_; }

 private:
  void pinched(ui::GestureRecognizer& g);
  void place();

  ui::ViewRef zoomed_;
  gfx::Rect baseFrame_;
  gfx::Size baseContent_;
  double minimum_ = 1, maximum_ = 1, scale_ = 1, pinchStart_ = 1;
  bool centres_ = false;
};
