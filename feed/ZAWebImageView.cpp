/*
 * Shows the picture of one URL at a time, from memory when it is held there and otherwise by
 * download, and keeps the GIF badge in step with that URL. Setting a new URL first drops the old
 * badge and cancels the old download.
 */
#include "feed/ZAWebImageView.h"

#include "core/ZEWebImageManager.h"
#include "feed/FeedElements.h"
#include "platform/base/Strings.h"
#include "platform/ui/ImageCache.h"

ZAWebImageView::ZAWebImageView() : ZAWebImageView(gfx::Rect()) {}

ZAWebImageView::ZAWebImageView(const gfx::Rect& frame) : ZAFeedImageView(frame) { setOpaque(true); }

ZAWebImageView::~ZAWebImageView() { removeGifTag(); }

void ZAWebImageView::setImageUrl(const std::string& url) {
  url_ = url;
  removeGifTag();
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
  std::optional<gfx::Image> cached =
      url.empty() ? std::nullopt : ui::ImageCache::shared().imageFromMemory(url);
  if (base::isWebAddress(url) && !cached)
    ZEWebImageManager::sharedInstance().downloadWithURL(url, bounds().width(), 2, delegateRef());
  setImage(cached ? *cached : gfx::Image());
  addGifTag();
}

void ZAWebImageView::imageDownloaderDidFinish(ui::ImageDownloader& downloader,
                                              const ui::ImageDownloadResult& result) {
  // A result that arrives late for an earlier URL must not replace the current picture.
  if (result.url != url_) return;
  ZACommonImageView::imageDownloaderDidFinish(downloader, result);
  addGifTag();
}

void ZAWebImageView::addGifTag() {
  // The test looks at the end of the URL text and is case-sensitive: "a.gif" gets a badge, "a.GIF"
  // does not.
  if (gifTag_ || !enableGifTag_ || !url_.ends_with("gif")) return;
  gifTag_ = std::make_shared<ui::ImageView>(FeedElements::bundleImage("global_icon_gif@2x.png"));
  gifTag_->setFrame({{0, 0}, gifTag_->frame().size});
  addSubview(gifTag_);
}

void ZAWebImageView::removeGifTag() {
  if (!gifTag_) return;
  gifTag_->removeFromSuperview();
  gifTag_.reset();
}
