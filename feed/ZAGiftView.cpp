#include "feed/ZAGiftView.h"

#include "core/ZEWebImageManager.h"
#include "platform/base/Url.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"

ZAGiftView::ZAGiftView() : ZAGiftView(gfx::Rect()) {}

ZAGiftView::ZAGiftView(const gfx::Rect& frame) : ui::ImageView(frame) {
  setBackgroundColor(gfx::Color::clear());
}

ZAGiftView::~ZAGiftView() { ZEWebImageManager::sharedInstance().cancelForDelegate(this); }

void ZAGiftView::setGiftFileUrl(const std::string& url) {
  auto& manager = ZEWebImageManager::sharedInstance();
  manager.cancelForDelegate(this);
  url_ = url;
  std::optional<gfx::Image> cached =
      url.empty() ? std::nullopt : ui::ImageCache::shared().imageFromMemory(url);
  // Secure addresses are fetched as well as plain ones.
  bool web = base::isHttpUrl(url);
  // Only a view owned by a shared pointer can hear the answer.
  auto self = base::weakFrom<ui::ImageDownloaderDelegate>(this).lock();
  if (web && !cached && self) manager.downloadWithURL(url, bounds().size.width, 2, self);
  setImage(cached ? *cached : gfx::Image());
}

void ZAGiftView::setGiftFileUrlDefaultImageRes(const std::string& url,
                                               const std::string& defaultImageResource) {
  defaultImage_ = ui::BundleImages::named(defaultImageResource);
  setGiftFileUrl(url);
}

void ZAGiftView::setImage(gfx::Image image) {
  ui::ImageView::setImage(image.isNull() ? defaultImage_ : image);
}

void ZAGiftView::imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) {
  if (!result.image.isNull()) {
    setImage(result.image);
  } else if (result.data) {
    // A ".gif" arrives as a raw file: its first frame stands for it.
    if (auto image = gfx::Image::decode(*result.data)) setImage(*image);
  }
}
