#pragma once

// One gift picture of a gift item, loaded from its URL as it is (no size variant);
// a reused view cancels the load of its earlier row, so it never shows a late picture.

#include <memory>
#include <string>

#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"

class ZAGiftView : public ui::ImageView, public ui::ImageDownloaderDelegate {
 public:
  ZAGiftView();
  explicit ZAGiftView(const gfx::Rect& frame);
  ~ZAGiftView() override;

  void setGiftFileUrl(const std::string& url);
  const std::string& giftFileUrl() const { return url_; }
  void setGiftFileUrlDefaultImageRes(const std::string& url, const std::string& defaultImageResource);
  // Nothing shows the default image.
  void setImage(gfx::Image image);
  const gfx::Image& defaultImage() const { return defaultImage_; }
  void setDefaultImage(gfx::Image image) { defaultImage_ = std::move(image); }

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  gfx::Image defaultImage_;
  std::string url_;
};
