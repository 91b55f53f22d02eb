/*
 * Shows one remote photo in a button, from the memory cache at once or by a download that reports
 * back to the button as its delegate. The address last asked for is kept, and an answer is shown
 * only when it carries that address. The image's frame tells the two states apart: full size for
 * the default picture, inset for a loaded photo.
 */
#include "profile/ZAProfileAlbumButton.h"

#include <cmath>

#include "core/ZEWebImageManager.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageCache.h"

ZAProfileAlbumButton::ZAProfileAlbumButton(const gfx::Rect& frame) : ui::Control(frame) {
  setBackgroundColor(gfx::Color::hex(0xECECEC));
  imageView_ = std::make_shared<ui::ImageView>();
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  imageView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  touchView_ = std::make_shared<ui::View>();
  touchView_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.5));
  touchView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  touchView_->setHidden(true);
  // Neither subview takes touches, so they reach the control itself.
  touchView_->setUserInteractionEnabled(false);
  imageView_->setUserInteractionEnabled(false);
  addSubview(imageView_);
  addSubview(touchView_);
  setImageFrame(false);
  touchView_->setFrame({0, 0, frame.width(), frame.height()});
}

// A download still running must not report to a button that is gone.
ZAProfileAlbumButton::~ZAProfileAlbumButton() { ZEWebImageManager::sharedInstance().cancelForDelegate(this); }

void ZAProfileAlbumButton::setImageFrame(bool full) {
  gfx::Size size = frame().size;
  // A button 80 by 80 gives the photo 79 by 79 at 0.5, and the grey background shows around it as
  // the frame.
  imageView_->setFrame(full ? gfx::Rect{0, 0, size.width, size.height}
                            : gfx::Rect{0.5, 0.5, size.width - 1, size.height - 1});
}

void ZAProfileAlbumButton::setImage(const gfx::Image& image) { imageView_->setImage(image); }

void ZAProfileAlbumButton::setImageUrl(const std::string& url, const gfx::Image& defaultImage) {
  if (url.empty()) {
    setImageFrame(true);
    setImage(defaultImage);
    return;
  }
  auto& manager = ZEWebImageManager::sharedInstance();
  manager.cancelForDelegate(this);
  url_ = url;
  if (auto cached = ui::ImageCache::shared().imageFromMemory(url)) {
    setImageFrame(false);
    setImage(*cached);
    return;
  }
  setImageFrame(true);
  setImage(defaultImage);
  // Without a shared owner the lock yields null, no download starts and the default picture stays.
  // The width is asked for in whole points.
  if (auto self = base::weakFrom<ui::ImageDownloaderDelegate>(this).lock())
    manager.downloadWithURL(url, std::floor(frame().size.width), 2, self);
}

void ZAProfileAlbumButton::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                    const ui::ImageDownloadResult& result) {
  gfx::Image image = result.image;
  if (image.isNull() && result.data)
    if (auto decoded = gfx::Image::decode(*result.data)) image = *decoded;
  // An answer without a usable picture leaves the default one in place.
  if (image.isNull() || result.url != url_) return;
  setImageFrame(false);
  bool changed = imageView_->image().pixels() != image.pixels();
  setImage(image);
  // The same pixels as before are not faded in again, which would only flicker.
  if (!changed) return;
  imageView_->setAlpha(0);
  ui::Animation::animate(kFadeSeconds, [view = imageView_] { view->setAlpha(1); });
}

void ZAProfileAlbumButton::setHighlighted(bool highlighted) {
  touchView_->setHidden(!highlighted);
  ui::Control::setHighlighted(highlighted);
}
