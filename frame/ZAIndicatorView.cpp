/*
 * Lays animated dots on a circle and links them into a closed chain. Starting sets off the first
 * dot alone, and the links let the animation pass on from there; stopping goes through all the
 * dots. Starting does nothing outside a window, and leaving the window or hiding the view stops
 * the dots.
 */
#include "frame/ZAIndicatorView.h"

#include <cmath>
#include <numbers>

ZAIndicatorView::ZAIndicatorView(const gfx::Rect& frame, int pointCount)
    : ui::View(frame), pointCount_(pointCount > 0 ? pointCount : 8) {
  initialize();
}

ZAIndicatorView::~ZAIndicatorView() { stopLoading(); }

void ZAIndicatorView::initialize() {
  for (auto& p : points_) p->removeFromSuperview();
  points_.clear();
  for (int i = 0; i < pointCount_; ++i) {
    auto p = std::make_shared<ZAAnimatedIndicatorPoint>(gfx::Rect(0, 0, 4, 4));
    p->setTag(101 + i);
    addSubview(p);
    points_.push_back(p);
  }
  // The last dot links back to the first. The links are raw pointers, so the dots must live as
  // long as the chain is in use; points_ owns them.
  for (int i = 0; i < pointCount_; ++i)
    points_[i]->setNextAnimatedPoint(points_[(i + 1) % pointCount_].get());
  layoutSubviews();
  startLoading();
}

void ZAIndicatorView::layoutSubviews() {
  if (points_.empty()) return;
  double w = bounds().width(), h = bounds().height();
  double r = w / 2 - 3;
  int n = static_cast<int>(points_.size());
  for (int i = 0; i < n; ++i) {
    double a = 2 * std::numbers::pi * i / n;
    // With 8 dots in a 40 by 40 view r is 17: dot 0 lands at (18.5, 1), and dot 2, a quarter turn
    // on, at (35.5, 18).
    points_[i]->setFrame({w / 2 - 1.5 + r * std::sin(a), h / 2 - 2 - r * std::cos(a), 4, 4});
  }
}

void ZAIndicatorView::setHidden(bool hidden) {
  ui::View::setHidden(hidden);
  if (hidden) {
    stopLoading();
  } else if (superview()) {
    startLoading();
  }
}

void ZAIndicatorView::didMoveToWindow() {
  showedInMainWindowHierarchy_ = window() != nullptr;
  if (!showedInMainWindowHierarchy_) stopLoading();
}

void ZAIndicatorView::startLoading() {
  // Start and stop share this lock, which is not recursive: nothing called under it may start or
  // stop the ring again.
  std::lock_guard guard(lock_);
  if (showedInMainWindowHierarchy_ && !points_.empty()) points_.front()->startCascadedAlphaInOutAnimation();
}

void ZAIndicatorView::stopLoading() {
  std::lock_guard guard(lock_);
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) (*it)->stopCascadedAnimation();
}

void ZAIndicatorView::setPointBackgroundColor(gfx::Color color) {
  for (auto& p : points_) p->setPointBackgroundColor(color);
}

void ZAIndicatorView::setPointForegroundColor(gfx::Color color) {
  for (auto& p : points_) p->setPointForegroundColor(color);
}
