#pragma once

// What the URL button and the URL image view share: loading a picture from a URL
// into a target (a picture of the view), with a placeholder meanwhile, a failed
// picture, animated GIF playback and a show animation for pictures that came from
// the network. The view that derives from it names the target.

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "frame/WYImageManager.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageDownloader.h"

class WYImage;
namespace ui {
class View;
}

// A URL given as a URL object: compared by its absolute string.
struct ZEURL {
  std::string absoluteString;
};

class ZEWebImageTarget : public ui::ImageDownloaderDelegate, public WYImageManagerDelegate {
 public:
  // Nothing, a URL text or a URL object.
  using URL = std::variant<std::monostate, std::string, ZEURL>;

  ~ZEWebImageTarget() override;

  const std::optional<std::string>& currentURLString() const { return currentURLString_; }
  const gfx::Image& failedImage() const { return failedImage_; }
  void setFailedImage(gfx::Image image) { failedImage_ = std::move(image); }
  int imageAnimationType() const { return imageAnimationType_; }
  void setImageAnimationType(int type) { imageAnimationType_ = type; }
  bool showAnimation() const { return showAnimation_; }
  // Made on first use.
  WYImageManager& wyImageManager();
  void cancelCurrentImageLoad();

  void changeImages(const gfx::Image& frame) override { setTargetImage(frame); }

  void imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                const ui::ImageDownloadResult& result) override;
  void imageDownloaderDidReceiveData(ui::ImageDownloader& downloader, const std::string& url,
                                     std::size_t bytes, const base::DictionaryRef& userInfo) override;
  void imageDownloaderDidFail(ui::ImageDownloader& downloader, const std::string& url,
                              const base::Error& error, const base::DictionaryRef& userInfo) override;

 protected:
  // The view that derives from this, for animations and for its lifetime.
  virtual ui::View& targetView() = 0;
  virtual gfx::Image targetImage() const = 0;
  virtual void setTargetImage(const gfx::Image& image) = 0;
  // A view that shows the target's picture as it is now, for the fade.
  virtual std::shared_ptr<ui::View> makeOldView() = 0;
  // A still picture that arrived: the image view shows it at once, the button a turn later.
  virtual void showNetworkImage(const gfx::Image& image) { setTargetImage(image); }
  virtual void dataReceived(std::size_t /*bytes*/) {}
  virtual void loadEnded() {}

  void load(const URL& url, const gfx::Image& placeholder, unsigned options);
  // Playback follows whether the view is in a window and has a superview.
  void followWindow();
  void stopPlayback();
  std::shared_ptr<ui::ImageDownloaderDelegate> delegateRef();

 private:
  std::optional<std::string> currentURLString_;
  gfx::Image failedImage_;
  int imageAnimationType_ = 0;
  bool showAnimation_ = false;
  std::unique_ptr<WYImageManager> wyImageManager_;
};
