/*
 * Carries a picture from an address to the target that the derived view names. load() shows the
 * placeholder and starts a download with this object as its delegate; the callbacks then show a
 * still picture, start GIF playback or put up the failed picture. Data callbacks set
 * showAnimation_, which the finish callback reads to choose whether to animate.
 */
#include "frame/ZEWebImageTarget.h"

#include "frame/WYImage.h"
#include "frame/ZEImageAnimation.h"
#include "platform/ui/View.h"

namespace {
// The size test comes first, so the four indexed reads stay within the data.
bool looksLikeGif(const base::DataRef& data) {
  return data && data->size() >= 4 && (*data)[0] == 'G' && (*data)[1] == 'I' && (*data)[2] == 'F' &&
         (*data)[3] == '8';
}
}  // namespace

ZEWebImageTarget::~ZEWebImageTarget() {
  // The downloader and the player both call back into this object, so both are stopped before it
  // goes away.
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (wyImageManager_) wyImageManager_->stopAnimating();
}

WYImageManager& ZEWebImageTarget::wyImageManager() {
  if (!wyImageManager_) wyImageManager_ = std::make_unique<WYImageManager>();
  return *wyImageManager_;
}

// The result points at the delegate base but counts as a reference to the whole view, so holding
// it keeps the view alive.
std::shared_ptr<ui::ImageDownloaderDelegate> ZEWebImageTarget::delegateRef() {
  // The view owns this part of itself: share the view's ownership.
  return std::shared_ptr<ui::ImageDownloaderDelegate>(targetView().ref(), this);
}

void ZEWebImageTarget::cancelCurrentImageLoad() { ui::ImageDownloader::shared().cancelForDelegate(this); }

void ZEWebImageTarget::stopPlayback() {
  if (!wyImageManager_) return;
  wyImageManager_->stopAnimating();
  // Without an image followWindow() returns early, so a later move into a window does not restart
  // the old GIF.
  wyImageManager_->setAnimatedImage(nullptr);
}

void ZEWebImageTarget::load(const URL& url, const gfx::Image& placeholder, unsigned options) {
  // Read before the placeholder goes in. The address is recorded only when the target already had
  // a picture, so a first load into an empty target records none, and if it fails the placeholder
  // stays.
  bool showsPicture = !targetImage().isNull();
  if (const auto* object = std::get_if<ZEURL>(&url)) {
    if (showsPicture && currentURLString_ == object->absoluteString) return;
    if (showsPicture) currentURLString_ = object->absoluteString;
  } else if (const auto* text = std::get_if<std::string>(&url)) {
    if (currentURLString_ == *text) return;
    if (showsPicture) currentURLString_ = *text;
  }
  showAnimation_ = false;
  // Otherwise the earlier picture could arrive late and replace the new one.
  cancelCurrentImageLoad();
  setTargetImage(placeholder);
  if (std::holds_alternative<std::monostate>(url)) return;
  stopPlayback();
  const std::string& address =
      std::holds_alternative<ZEURL>(url) ? std::get<ZEURL>(url).absoluteString : std::get<std::string>(url);
  ui::ImageDownloader::shared().download(address, delegateRef(), options);
}

void ZEWebImageTarget::imageDownloaderDidReceiveData(ui::ImageDownloader&, const std::string&,
                                                     std::size_t bytes, const base::DictionaryRef&) {
  showAnimation_ = true;
  dataReceived(bytes);
}

void ZEWebImageTarget::imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) {
  // Taken before the target changes, as the animation needs the outgoing picture.
  auto oldView = makeOldView();
  std::shared_ptr<WYImage> animated;
  if (looksLikeGif(result.data))
    if (auto picture = WYImage::imageWithData(*result.data)) animated = picture->animated;
  if (animated && !animated->gifImages().empty()) {
    // The first frame fills the target until the player delivers more through changeImages().
    setTargetImage(animated->gifImages().front());
    auto& player = wyImageManager();
    player.setAnimatedImage(animated);
    player.setDelegate(this);
    player.startAnimating();
    // Pauses playback at once if the view is not on screen yet.
    followWindow();
  } else {
    stopPlayback();
    showNetworkImage(result.image);
  }
  loadEnded();
  // Type 0 never animates, type 6 does so every time, and the others, such as 3, only if data
  // callbacks came during this load.
  if ((showAnimation_ && imageAnimationType_ != 0) || (!showAnimation_ && imageAnimationType_ == 6))
    ZEImageAnimation::imageShowAnimation(&targetView(), oldView, imageAnimationType_);
}

void ZEWebImageTarget::imageDownloaderDidFail(ui::ImageDownloader&, const std::string&, const base::Error&,
                                              const base::DictionaryRef&) {
  stopPlayback();
  if (currentURLString_ && !currentURLString_->empty()) setTargetImage(failedImage_);
  loadEnded();
  // Cleared so that the same address can be tried again instead of being taken for one already
  // shown.
  currentURLString_ = "";
}

void ZEWebImageTarget::followWindow() {
  if (!wyImageManager_ || !wyImageManager_->animatedImage()) return;
  ui::View& view = targetView();
  if (view.window() && view.superview()) {
    wyImageManager_->resumeAnimating();
  } else {
    wyImageManager_->pauseAnimating();
  }
}
