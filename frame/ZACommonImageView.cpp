/*
 * Shows one picture under a frame, set directly or loaded by address. setImageUrl withdraws the
 * earlier download, asks the memory cache and otherwise starts a download that ends in one of the
 * delegate methods. Those pass the picture to setImage, where a still one stops the GIF player and
 * an animated one starts it; the player's frames then come in through changeImages. followWindow
 * pauses and resumes the player as the control leaves and enters a window.
 */
#include "frame/ZACommonImageView.h"

#include "core/TaveloColor.h"
#include "core/ZAStretchableImageCache.h"
#include "core/ZEWebImageManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Strings.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageCache.h"

TAVELO_REGISTER_CLASS(ZACommonImageView);

namespace {
constexpr unsigned kFlexibleSize = ui::kFlexibleWidth | ui::kFlexibleHeight;
}

ZACommonImageView::ZACommonImageView() { initilize(); }

ZACommonImageView::ZACommonImageView(const gfx::Rect& frame) : ui::Control(frame) { initilize(); }

ZACommonImageView::~ZACommonImageView() {
  // Downloads and delayed calls are both registered under this object's address, so they are
  // withdrawn before it becomes invalid.
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
  base::RunLoop::current().cancelCalls(this);
}

void ZACommonImageView::initilize() {
  gfx::Rect whole{0, 0, bounds().width(), bounds().height()};
  mainImageView_ = std::make_shared<ui::ImageView>(whole);
  mainImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  mainImageView_->setClipsToBounds(true);
  // Touches must reach the control itself, since it tracks the press and reports the tap.
  mainImageView_->setUserInteractionEnabled(false);
  mainImageView_->setAutoresizingMask(kFlexibleSize);
  mainImageView_->setBackgroundColor(TaveloColor::colorWithARGB(0xFFF2F2F2));
  addSubview(mainImageView_);
  imageCoverFrame_ = std::make_shared<ui::ImageView>(whole);
  imageCoverFrame_->setImage(
      ZAStretchableImageCache::sharedInstance().imageNamed("global_frame_effect@2x", 2, 2));
  imageCoverFrame_->setAutoresizingMask(kFlexibleSize);
  imageCoverFrame_->setUserInteractionEnabled(false);
  addSubview(imageCoverFrame_);
}

// Most controls are never pressed: the mask is made the first time it is asked for.
ui::View& ZACommonImageView::touchMaskView() {
  if (!touchMask_) {
    touchMask_ = std::make_shared<ui::View>(gfx::Rect{0, 0, bounds().width(), bounds().height()});
    touchMask_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.25));
    touchMask_->setHidden(true);
    touchMask_->setUserInteractionEnabled(false);
    touchMask_->setAutoresizingMask(kFlexibleSize);
    // Placed above the frame, so a press darkens the frame together with the picture.
    insertSubviewAbove(touchMask_, imageCoverFrame_.get());
  }
  return *touchMask_;
}

std::shared_ptr<ui::ImageDownloaderDelegate> ZACommonImageView::delegateRef() {
  // The aliasing constructor shares the control's own reference count while pointing at its
  // delegate base; wrapping the raw pointer instead would create a second owner and a double
  // delete.
  return std::shared_ptr<ui::ImageDownloaderDelegate>(ref(), this);
}

WYImageManager& ZACommonImageView::wyImageManager() {
  if (!wyImageManager_) wyImageManager_ = std::make_unique<WYImageManager>();
  return *wyImageManager_;
}

void ZACommonImageView::setImageUrl(const std::string& url, const gfx::Image& defaultImage) {
  auto& manager = ZEWebImageManager::sharedInstance();
  // Without this, a late answer for the earlier address could replace the picture of the new one.
  manager.cancelForDelegate(this);
  auto cached = ui::ImageCache::shared().imageFromMemory(url);
  if (base::isWebAddress(url) && !cached) {
    manager.downloadWithURL(url, static_cast<int>(bounds().width()), 2, delegateRef());
    setImage(defaultImage);
    return;
  }
  setImage(cached.value_or(gfx::Image()));
}

void ZACommonImageView::setImageUrl(const std::string& url, const gfx::Image& defaultImage,
                                    const gfx::Image& failedImage) {
  // Stored before loading starts, so a failure finds it. The two-argument form leaves an earlier
  // failed picture in force.
  setFailedImage(failedImage);
  setImageUrl(url, defaultImage);
}

void ZACommonImageView::setImage(const gfx::Image& image) {
  mainImageView_->setImage(image);
  // Tests the member instead of calling wyImageManager(), which would create a player for a
  // control that shows only stills. With the animated image cleared, followWindow has nothing to
  // resume.
  if (wyImageManager_) {
    wyImageManager_->stopAnimating();
    wyImageManager_->setAnimatedImage(nullptr);
  }
}

void ZACommonImageView::setImage(const WYImage::Picture& picture) {
  if (!picture.animated) {
    setImage(picture.still.value_or(gfx::Image()));
    return;
  }
  const auto& frames = picture.animated->gifImages();
  // Goes straight to the image view: setImage would stop the player and clear its animation. No
  // frames means an empty picture.
  mainImageView_->setImage(frames.empty() ? gfx::Image() : frames.front());
  auto& player = wyImageManager();
  player.setAnimatedImage(picture.animated);
  player.setDelegate(this);
  player.startAnimating();
  // The player has just been started; outside a window this pauses it at once.
  followWindow();
}

void ZACommonImageView::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                 const ui::ImageDownloadResult& result) {
  setAlpha(0);
  ui::AnimationOptions options;
  options.allowUserInteraction = true;
  ui::Animation::animate(kFadeInSeconds, 0, options, [this] { setAlpha(1); });
  // File bytes that yield no picture become an empty Picture, which clears the image view.
  if (result.kind == ui::ImageDownloadKind::File && result.data) {
    // A GIF comes as its file.
    setImage(WYImage::imageWithData(*result.data).value_or(WYImage::Picture{}));
  } else {
    setImage(result.image);
  }
}

void ZACommonImageView::imageDownloaderDidFail(ui::ImageDownloader&, const std::string&, const base::Error&,
                                               const base::DictionaryRef&) {
  setImage(failedImage_);
}

void ZACommonImageView::setBackgroundColor(gfx::Color color) {
  mainImageView_->setBackgroundColor(color);
  ui::Control::setBackgroundColor(gfx::Color::clear());
}

void ZACommonImageView::setContentMode(ui::ContentMode mode) {
  ui::Control::setContentMode(mode);
  mainImageView_->setContentMode(mode);
}

void ZACommonImageView::setTouchDelegate(TouchHandler handler) {
  // The tap action reads handler_ when it runs, so a later call takes effect with the action
  // already in place.
  handler_ = std::move(handler);
  // A control taken from the pool lost its touch-up-inside actions; one going back keeps its own.
  addTargetOnce(
      this, [this](ui::Control&) { cliced(); }, ui::kTouchUpInside);
}

void ZACommonImageView::cliced() {
  base::RunLoop::current().cancelCalls(this);
  if (handler_) handler_(*this);
}

void ZACommonImageView::setHighlighted(bool highlighted) {
  ui::Control::setHighlighted(highlighted);
  // Ending a highlight does not create the mask: with none made yet, there is nothing to hide.
  if (highlighted || touchMask_) touchMaskView().setHidden(!highlighted);
}

void ZACommonImageView::followWindow() {
  if (!wyImageManager_ || !wyImageManager_->animatedImage()) return;
  // Both conditions matter, which is why both didMove methods call this.
  if (window() && superview()) {
    wyImageManager_->resumeAnimating();
  } else {
    wyImageManager_->pauseAnimating();
  }
}

void ZACommonImageView::didMoveToWindow() {
  ui::Control::didMoveToWindow();
  followWindow();
}

void ZACommonImageView::didMoveToSuperview() {
  ui::Control::didMoveToSuperview();
  followWindow();
}
