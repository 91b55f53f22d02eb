/*
 * Joins an image view to the shared loader and lays a progress bar over it. The bar is created
 * hidden, is placed and updated as chunks arrive, and is hidden again when the load ends.
 */
#include "frame/ZEUIImageView.h"

#include "platform/ui/ProgressView.h"

ZEUIImageView::ZEUIImageView(const gfx::Rect& frame) : ui::ImageView(frame) {
  progress_ = std::make_shared<ui::ProgressView>();
  progress_->setFrame({0, 0, frame.width(), 10});
  progress_->setHidden(true);
  addSubview(progress_);
}

ZEUIImageView::~ZEUIImageView() = default;

void ZEUIImageView::setImageWithURL(const URL& url, const gfx::Image& placeholder, unsigned options) {
  imageDownloadedSize_ = 0;
  load(url, placeholder, options);
}

void ZEUIImageView::setImageWithURL(const URL& url, const gfx::Image& placeholder,
                                    const gfx::Image& failedImage) {
  setFailedImage(failedImage);
  setImageWithURL(url, placeholder, 0);
}

std::shared_ptr<ui::View> ZEUIImageView::makeOldView() { return std::make_shared<ui::ImageView>(image()); }

void ZEUIImageView::dataReceived(std::size_t bytes) {
  double w = bounds().width();
  progress_->setHidden(false);
  // Placed anew for each chunk, because the view may have been resized: a view 80 high puts the
  // bar at y 40.
  progress_->setFrame({0, bounds().height() / 2, w, 10});
  // The bar shows the bytes of the whole load so far, not of the last chunk.
  imageDownloadedSize_ += static_cast<double>(bytes);
  if (imageSize_ > 0) {
    progress_->setHidden(false);
    // With 2000 bytes expected, two chunks of 500 give 0.5.
    progress_->setProgress(imageDownloadedSize_ / imageSize_, true);
  } else {
    progress_->setHidden(true);
  }
}

// Reached after a finished load and after a failed one.
void ZEUIImageView::loadEnded() { progress_->setHidden(true); }

void ZEUIImageView::didMoveToWindow() {
  ui::ImageView::didMoveToWindow();
  followWindow();
}

void ZEUIImageView::didMoveToSuperview() {
  ui::ImageView::didMoveToSuperview();
  followWindow();
}
