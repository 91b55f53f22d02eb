#pragma once

// A small framed picture (gift and news rows): a 39-point picture inside a
// 49-point frame, loaded from a web address like ZACommonImageView but shown at
// once, without a fade, and without GIF playback.

#include <memory>
#include <string>

#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"

class ZACommonSampleImageView : public ui::View, public ui::ImageDownloaderDelegate {
 public:
  ZACommonSampleImageView();
  explicit ZACommonSampleImageView(const gfx::Rect& frame);
  ~ZACommonSampleImageView() override;

  void setImageUrl(const std::string& url, const gfx::Image& defaultImage);
  void setImage(const gfx::Image& image) { imageView_->setImage(image); }
  ui::ImageView& imageView() { return *imageView_; }

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  void initialize();

  std::shared_ptr<ui::ImageView> frameView_;
  std::shared_ptr<ui::ImageView> imageView_;
};
