/*
 * Finds a picture for a text and reports the outcome through the two blocks. A picture at hand is
 * set before the call returns; otherwise the view becomes the delegate of a download, and the
 * answer comes back through the two imageDownloader methods. The destructor and clear() withdraw
 * the view from the manager.
 */
#include "frame/ZEImageView.h"

#include "core/ZEWebImageManager.h"
#include "frame/ZACommonImageView.h"
#include "platform/base/Strings.h"
#include "platform/ui/BundleImages.h"

ZEImageView::ZEImageView(const gfx::Rect& frame) : ui::ImageView(frame) {}

ZEImageView::~ZEImageView() { ZEWebImageManager::sharedInstance().cancelForDelegate(this); }

void ZEImageView::setImageWithURL(const std::string& url, const gfx::Image& placeholder, int type) {
  setImageWithURL(url, placeholder, 0, type);
}

void ZEImageView::setImageWithURL(const std::string& url, const gfx::Image& placeholder, unsigned, int type) {
  auto& manager = ZEWebImageManager::sharedInstance();
  // The width is read at the time of the call and loses its fraction (100.7 asks for 100), so give
  // the view its size before its address.
  int width = static_cast<int>(bounds().width());
  if (base::isWebAddress(url)) {
    if (auto cached = manager.getImageForUrl(url, width, type)) {
      setImage(*cached);
      completed();
      return;
    }
    // Withdraws the view's earlier download, so that a late answer for the old address can't cover
    // the new picture.
    cancelCurrentImageLoad();
    if (!placeholder.isNull()) setImage(placeholder);
    // This pointer shares ownership with ref() but points to the view's delegate part.
    manager.downloadWithURL(url, width, type, std::shared_ptr<ui::ImageDownloaderDelegate>(ref(), this));
    return;
  }
  // Text from the server never names a file: only the application's own pictures
  // (plain names), then what memory holds under the text.
  gfx::Image found = ui::BundleImages::named(url);
  if (found.isNull()) found = manager.getImageForUrl(url, width, type).value_or(gfx::Image());
  if (found.isNull()) {
    failed();
    return;
  }
  setImage(found);
  completed();
}

void ZEImageView::cancelCurrentImageLoad() { ZEWebImageManager::sharedInstance().cancelForDelegate(this); }

void ZEImageView::clear() {
  completeBlock_ = nullptr;
  setImage({});
  cancelCurrentImageLoad();
}

void ZEImageView::imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) {
  setImage(result.image);
  completed();
}

void ZEImageView::imageDownloaderDidFail(ui::ImageDownloader&, const std::string&, const base::Error&,
                                         const base::DictionaryRef&) {
  failed();
}
