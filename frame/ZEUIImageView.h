#pragma once

// An image view whose picture comes from a URL (see ZEUIButton for the rules), with
// a progress bar across its middle while the picture's bytes arrive when the caller
// says how large the picture is.

#include <memory>

#include "frame/ZEWebImageTarget.h"
#include "platform/ui/ImageView.h"

namespace ui {
class ProgressView;
}

class ZEUIImageView : public ui::ImageView, public ZEWebImageTarget {
 public:
  explicit ZEUIImageView(const gfx::Rect& frame = {});
  ~ZEUIImageView() override;

  void setImageWithURL(const URL& url, const gfx::Image& placeholder = {}, unsigned options = 0);
  void setImageWithURL(const URL& url, const gfx::Image& placeholder, const gfx::Image& failedImage);
  void setImageAnimation(int type) { setImageAnimationType(type); }
  // The expected size of the picture in bytes; 0 shows no progress.
  void enableImageProgress(double bytes) { imageSize_ = bytes; }
  double imageSize() const { return imageSize_; }
  // The bytes of the present load received so far.
  double imageDownloadedSize() const { return imageDownloadedSize_; }
  ui::ProgressView& imageProgressView() { return *progress_; }

  void didMoveToWindow() override;
  void didMoveToSuperview() override;

 protected:
  ui::View& targetView() override { return *this; }
  gfx::Image targetImage() const override { return image(); }
  void setTargetImage(const gfx::Image& picture) override { setImage(picture); }
  std::shared_ptr<ui::View> makeOldView() override;
  void dataReceived(std::size_t bytes) override;
  void loadEnded() override;

 private:
  std::shared_ptr<ui::ProgressView> progress_;
  double imageSize_ = 0;
  double imageDownloadedSize_ = 0;
};
