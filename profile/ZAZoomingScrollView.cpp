#include "profile/ZAZoomingScrollView.h"

#include <algorithm>

ZAZoomingScrollView::ZAZoomingScrollView(const gfx::Rect& frame) : ui::ScrollView(frame) {
  addGestureRecognizer(
      std::make_shared<ui::PinchGestureRecognizer>([this](ui::GestureRecognizer& g) { pinched(g); }));
}

void ZAZoomingScrollView::setZoomLimits(double minimum, double maximum) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  setZoomScale(scale_);
}

void ZAZoomingScrollView::setZoomScale(double scale) {
  double before = scale_;
  scale_ = std::clamp(scale, minimum_, maximum_);
  place();
  if (!zoomed_ || before <= 0) return;
  // What was in the middle of the view stays there, as under the fingers of a pinch.
  gfx::Point offset = contentOffset();
  double grow = scale_ / before, w = bounds().width(), h = bounds().height();
  gfx::Point lo = minContentOffset(), hi = maxContentOffset();
  setContentOffset({std::clamp((offset.x + w / 2) * grow - w / 2, lo.x, hi.x),
                    std::clamp((offset.y + h / 2) * grow - h / 2, lo.y, hi.y)});
}

void ZAZoomingScrollView::setZoomedView(const ui::ViewRef& view, const gfx::Rect& frame,
                                        gfx::Size contentSize) {
  zoomed_ = view;
  baseFrame_ = frame;
  baseContent_ = contentSize;
  place();
}

void ZAZoomingScrollView::pinched(ui::GestureRecognizer& g) {
  auto& pinch = static_cast<ui::PinchGestureRecognizer&>(g);
  if (g.state() == ui::GestureState::Began) pinchStart_ = scale_;
  if (g.state() == ui::GestureState::Began || g.state() == ui::GestureState::Changed)
    setZoomScale(pinchStart_ * pinch.scale());
}

void ZAZoomingScrollView::place() {
  if (!zoomed_) return;
  gfx::Size content{baseContent_.width * scale_, baseContent_.height * scale_};
  gfx::Rect f{baseFrame_.x() * scale_, baseFrame_.y() * scale_, baseFrame_.width() * scale_,
              baseFrame_.height() * scale_};
  if (centres_) {
    // The zoomed view's centre sits half the spare room in on each axis.
    double dx = std::max(0.0, (bounds().width() - content.width) / 2);
    double dy = std::max(0.0, (bounds().height() - content.height) / 2);
    f = {content.width / 2 + dx - f.width() / 2, content.height / 2 + dy - f.height() / 2, f.width(),
         f.height()};
  } else {
    // A view placed lower than the content's top (a wide photo in the middle of the
    // screen) still has its lower part within reach when zoomed.
    content = {std::max(content.width, f.maxX()), std::max(content.height, f.maxY())};
  }
  zoomed_->setFrame(f);
  setContentSize(content);
}
