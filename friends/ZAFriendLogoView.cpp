/*
 * Stacks a picture, a frame one point taller and a button over both, and fills the picture from a
 * URL. setImageUrl notes the wanted URL in url_ and starts a load; the finish callback shows an
 * image if its URL still matches. Taps go from the button to the delegate.
 */
#include "friends/ZAFriendLogoView.h"

#include "platform/ui/BundleImages.h"

ZAFriendLogoView::ZAFriendLogoView(const gfx::Rect& frame)
    : ui::View(frame), side_(frame.width() == 35 ? 35 : 45) {
  logoImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, side_, side_));
  logoImageView_->setImage(ui::BundleImages::named(kDefaultLogo));
  addSubview(logoImageView_);
  coverImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, side_, side_ + 1));
  coverImageView_->setImage(ui::BundleImages::named(kFrameImage));
  addSubview(coverImageView_);
  coverButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, side_, side_ + 1));
  coverButton_->addTarget(
      this, [this](ui::Control&) { logoButtonPressed(); }, ui::kTouchUpInside);
  addSubview(coverButton_);
}

ZAFriendLogoView::~ZAFriendLogoView() {
  ui::ImageDownloader::shared().cancelForDelegate(this);
  // The button's callback holds a bare this, so it is taken off before the view goes.
  coverButton_->removeTarget(this);
}

void ZAFriendLogoView::setImageUrl(const std::optional<std::string>& url) {
  logoImageView_->setImage(displayDefaultLogo_ ? ui::BundleImages::named(kDefaultLogo) : gfx::Image());
  auto& downloader = ui::ImageDownloader::shared();
  downloader.cancelForDelegate(this);
  url_ = url.value_or("");
  if (!url) return;
  // Only a view held by a shared pointer can hear the answer.
  if (auto self = base::weakFrom<ui::ImageDownloaderDelegate>(this).lock())
    downloader.download(*url, self, ui::kImageDownloadRetryFailed);
}

void ZAFriendLogoView::imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) {
  // A picture for a URL replaced since, or a null image, changes nothing; what setImageUrl put up
  // stays.
  if (result.url != url_ || result.image.isNull()) return;
  logoImageView_->setImage(result.image);
}

void ZAFriendLogoView::logoButtonPressed() {
  if (delegate_) delegate_->zaFriendLogoViewDidTouched(*this);
}
