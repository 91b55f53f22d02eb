#pragma once

// A feed picture loaded from its URL, with a small GIF badge at its corner when
// badges are on and the URL names a GIF.

#include "feed/ZAFeedImageView.h"

class ZAWebImageView : public ZAFeedImageView {
 public:
  ZAWebImageView();
  explicit ZAWebImageView(const gfx::Rect& frame);
  ~ZAWebImageView() override;

  const std::string& url() const { return url_; }
  bool enableGifTag() const { return enableGifTag_; }
  void setEnableGifTag(bool on) { enableGifTag_ = on; }
  bool showsGifTag() const { return gifTag_ != nullptr; }

  // Loads a web address that memory does not hold (the disk is not asked); the
  // spinner turns until a picture is there.
  void setImageUrl(const std::string& url);
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  void addGifTag();
  void removeGifTag();

  std::string url_;
  bool enableGifTag_ = false;
  std::shared_ptr<ui::ImageView> gifTag_;
};
