#include "feed/ZAFeedImageView.h"

#include "core/ZEWebImageManager.h"
#include "platform/base/Url.h"
#include "platform/ui/ImageCache.h"

ZAFeedImageView::ZAFeedImageView() : ZAFeedImageView(gfx::Rect()) {}

ZAFeedImageView::ZAFeedImageView(const gfx::Rect& frame) : ui::Control(frame) {
  gfx::Rect all{0, 0, frame.size.width, frame.size.height};
  mainImageView_ = std::make_shared<ui::ImageView>(all);
  mainImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  mainImageView_->setClipsToBounds(true);
  mainImageView_->setUserInteractionEnabled(false);
  mainImageView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  mainImageView_->setBackgroundColor(gfx::Color::hex(0xF2F2F2));
  mainImageView_->setOpaque(true);
  addSubview(mainImageView_);
  touchMask_ = std::make_shared<ui::View>(all);
  touchMask_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.25));
  touchMask_->setHidden(true);
  touchMask_->setUserInteractionEnabled(false);
  touchMask_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addSubview(touchMask_);
  spinner_ = ZAActivityIndicatorView::defaultBlueActivityIndicatorView();
  spinner_->setFrame({0, 0, 20, 20});
  spinner_->setCenter({frame.size.width / 2, frame.size.height / 2});
  spinner_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin | ui::kFlexibleTopMargin |
                                ui::kFlexibleBottomMargin);
  addSubview(spinner_);
  setBackgroundColor(gfx::Color::clear());
  addTarget(
      this,
      [this](ui::Control&) {
        if (handler_) handler_(*this);
      },
      ui::kTouchUpInside);
  setImage({});
}

ZAFeedImageView::~ZAFeedImageView() { ZEWebImageManager::sharedInstance().cancelForDelegate(this); }

bool ZAFeedImageView::isWebAddress(const std::string& url) { return base::isHttpUrl(url); }

void ZAFeedImageView::setImage(const gfx::Image& image) {
  if (image.isNull())
    spinner_->startAnimating();
  else
    spinner_->stopAnimating();
  mainImageView_->setImage(image);
}

void ZAFeedImageView::startLoading(const std::string& url) {
  // Only a view owned by a shared pointer can hear the answer.
  if (auto self = std::dynamic_pointer_cast<ui::ImageDownloaderDelegate>(weak_from_this().lock()))
    ZEWebImageManager::sharedInstance().downloadWithURL(url, bounds().size.width, 2, self);
}

void ZAFeedImageView::setImageUrl(const std::string& url, const gfx::Image& defaultImage) {
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
  std::optional<gfx::Image> cached =
      url.empty() ? std::nullopt : ui::ImageCache::shared().imageFromMemory(url);
  if (isWebAddress(url) && !cached) {
    startLoading(url);
    setImage(defaultImage);
    return;
  }
  setImage(cached ? *cached : gfx::Image());
}

void ZAFeedImageView::setHighlighted(bool highlighted) {
  ui::Control::setHighlighted(highlighted);
  touchMask_->setHidden(!highlighted);
}

void ZAFeedImageView::imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) {
  gfx::Image image = result.image;
  if (image.isNull() && result.data)
    if (auto decoded = gfx::Image::decode(*result.data)) image = *decoded;
  if (!image.isNull()) setImage(image);
}
