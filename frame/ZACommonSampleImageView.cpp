/*
 * Loads a small picture into an image view that lies inside a fixed frame. setImageUrl first
 * withdraws the earlier download, then either shows what memory holds or puts up the default
 * picture while the download runs; the finished picture arrives in imageDownloaderDidFinish and
 * replaces it directly.
 */
#include "frame/ZACommonSampleImageView.h"

#include "core/ZEWebImageManager.h"
#include "frame/UIImage_Category.h"
#include "frame/ZACommonImageView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Strings.h"
#include "platform/ui/ImageCache.h"

TAVELO_REGISTER_CLASS(ZACommonSampleImageView);

ZACommonSampleImageView::ZACommonSampleImageView() { initialize(); }

ZACommonSampleImageView::ZACommonSampleImageView(const gfx::Rect& frame) : ui::View(frame) { initialize(); }

ZACommonSampleImageView::~ZACommonSampleImageView() {
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
}

void ZACommonSampleImageView::initialize() {
  frameView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 49, 49));
  frameView_->setImage(UIImage_Category::imageNamed("news_bg_gift.png").stretchable(5, 5));
  addSubview(frameView_);
  // The 5-point inset leaves an even border: 5 + 39 + 5 = 49.
  imageView_ = std::make_shared<ui::ImageView>(gfx::Rect(5, 5, 39, 39));
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  addSubview(imageView_);
}

void ZACommonSampleImageView::setImageUrl(const std::string& url, const gfx::Image& defaultImage) {
  auto& manager = ZEWebImageManager::sharedInstance();
  // An answer still due for the earlier address would otherwise land on the new picture.
  manager.cancelForDelegate(this);
  auto cached = ui::ImageCache::shared().imageFromMemory(url);
  if (base::isWebAddress(url) && !cached) {
    manager.downloadWithURL(url, static_cast<int>(bounds().width()), 2,
                            std::shared_ptr<ui::ImageDownloaderDelegate>(ref(), this));
    setImage(defaultImage);
    return;
  }
  // Text that is neither in memory nor a web address clears the picture; the default is not used
  // here.
  setImage(cached.value_or(gfx::Image()));
}

void ZACommonSampleImageView::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                       const ui::ImageDownloadResult& result) {
  setImage(result.image);
}
