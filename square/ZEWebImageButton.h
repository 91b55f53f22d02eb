#pragma once

// A button whose background picture comes from a URL, and the avatar button
// that scales the picture to its own size and rounds its corners first. A
// picture that arrived over the network may show with an animation
// (imageAnimationType); one from the cache shows at once.

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageDownloader.h"

class ZEWebImageButton : public ui::Button, public ui::ImageDownloaderDelegate {
 public:
  ZEWebImageButton();
  ~ZEWebImageButton() override;

  void setImageWithURL(const std::string& url) { setImageWithURL(url, gfx::Image()); }
  void setImageWithURL(const std::string& url, const gfx::Image& placeholder);
  void cancelCurrentImageLoad();
  int imageAnimationType() const { return imageAnimationType_; }
  void setImageAnimationType(int type) { imageAnimationType_ = type; }
  bool showAnimation() const { return showAnimation_; }

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;
  void imageDownloaderDidReceiveData(ui::ImageDownloader& downloader, const std::string& url,
                                     std::size_t bytes, const base::DictionaryRef& userInfo) override;

 protected:
  // Shows a finished picture (with its animation when it came over the
  // network).
  void showDownloaded(const gfx::Image& image);

 private:
  int imageAnimationType_ = 0;
  bool showAnimation_ = false;
};

class ZEHeaderIconButton : public ZEWebImageButton {
 public:
  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  // The picture as the button shows it: scaled to its size in pixels of the
  // screen's scale, corners rounded (a circle for type 2, else 4 points).
  gfx::Image avatarImage(const gfx::Image& image) const;
  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;

 private:
  int type_ = 0;
};
