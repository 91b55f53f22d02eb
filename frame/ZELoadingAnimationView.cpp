/*
 * Turns a loading flag into starting or stopping the inherited spinner, placed a quarter into the
 * given frame.
 */
#include "frame/ZELoadingAnimationView.h"

ZELoadingAnimationView::ZELoadingAnimationView(const gfx::Rect& frame)
    : ZAActivityIndicatorView(
          gfx::Rect(frame.x() + frame.width() / 4, frame.y() + frame.height() / 4, 0, 0)) {}

void ZELoadingAnimationView::startLoading(bool loading) {
  if (loading) {
    startAnimating();
  } else {
    stopAnimating();
  }
}
