#pragma once

// A feed picture: the common picture control on a light grey ground whose spinner
// turns until the picture is set.

#include <memory>

#include "frame/ZAActivityIndicatorView.h"
#include "frame/ZACommonImageView.h"

class ZAFeedImageView : public ZACommonImageView {
 public:
  ZAFeedImageView();
  explicit ZAFeedImageView(const gfx::Rect& frame);

  const ZAActivityIndicatorView& spinner() const { return *spinner_; }

  // Nothing turns the spinner; a picture stops it.
  using ZACommonImageView::setImage;
  void setImage(const gfx::Image& image) override;
  void setImage(const WYImage::Picture& picture) override;

 private:
  void initialize();
  std::shared_ptr<ZAActivityIndicatorView> spinner_;
};
