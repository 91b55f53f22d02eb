/*
 * Shows one photo full screen in a window that is built once and reused. An opening sets the
 * picture first, from an address or ready made, and then present() shows the window, lays the
 * photo out at the window's current size and fades it in. A download that finishes later comes in
 * through imageDownloaderDidFinish() and ends in setDisplayImage() like the other changes of
 * picture. present() and close() share closing_, so that an opening during the fade-out wins over
 * the hiding.
 */
#include "profile/ZAPhotoDetailView.h"

#include "core/ZEWebImageManager.h"
#include "frame/ZALumapaneHelper.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Error.h"
#include "platform/base/WeakCallback.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(ZAPhotoDetailView);

std::shared_ptr<ZAPhotoDetailView> ZAPhotoDetailView::shared() {
  static std::shared_ptr<ZAPhotoDetailView> viewer;
  if (!viewer) {
    // build() is a separate step because it calls ref(), which needs the shared pointer to exist
    // already.
    viewer = std::make_shared<ZAPhotoDetailView>();
    viewer->build();
  }
  return viewer;
}

void ZAPhotoDetailView::build() {
  window_ = std::make_unique<ZAViewerWindow>(ZAViewerWindow::kStatusBarLevel + 1);
  ownWindow().setBackgroundColor(gfx::Color::black());
  photoScrollView_ = std::make_shared<ZAZoomingScrollView>(gfx::Rect());
  photoScrollView_->setZoomLimits(1.0, kMaximumZoom);
  photoImageView_ = std::make_shared<ui::ImageView>(gfx::Rect());
  photoImageView_->setContentMode(ui::ContentMode::ScaleToFill);
  photoScrollView_->addSubview(photoImageView_);
  addSubview(photoScrollView_);
  ownWindow().addSubview(ref());
  fitWindow();
  addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      base::weakly(this, [](ZAPhotoDetailView& self, ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::Ended) self.close();
      })));
  addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>(
      base::weakly(this, [](ZAPhotoDetailView& self, ui::GestureRecognizer& g) {
        // One sheet per press, however long it lasts.
        if (g.state() == ui::GestureState::Began) self.longPressed();
      })));
}

void ZAPhotoDetailView::fitWindow() {
  gfx::Rect whole = ownWindow().bounds();
  setFrame(whole);
  photoScrollView_->setFrame({0, 0, whole.width(), whole.height()});
  setDisplayImage(photoImageView_->image());
}

void ZAPhotoDetailView::showPhoto(const std::string& url) {
  auto viewer = shared();
  // setImageUrl() does not store the address, and imageDownloaderDidFinish() compares results with
  // url_, so url_ is set before the request.
  viewer->url_ = url;
  viewer->setImageUrl(url);
  viewer->present();
}

void ZAPhotoDetailView::showPhotoWithImage(const gfx::Image& image) {
  auto viewer = shared();
  viewer->setDisplayImage(image);
  viewer->present();
}

void ZAPhotoDetailView::present() {
  closing_ = false;
  window_->show();
  fitWindow();
  auto w = window_->windowRef();
  w->setAlpha(0);
  ui::Animation::animate(kFadeSeconds, [w] { w->setAlpha(1); });
}

void ZAPhotoDetailView::setImageUrl(const std::string& url) {
  // The previous photo is cleared and its download cancelled before the address is looked at, so
  // an empty address leaves the viewer blank.
  setDisplayImage(gfx::Image());
  auto& manager = ZEWebImageManager::sharedInstance();
  manager.cancelForDelegate(this);
  if (url.empty()) return;
  auto self = std::static_pointer_cast<ZAPhotoDetailView>(ref());
  // A picture at hand comes back at once; otherwise it arrives through the delegate call. The
  // pointer passed shares ownership with the viewer and points at its delegate part.
  if (auto image =
          manager.downloadWithURL(url, kWidth, 3, std::shared_ptr<ui::ImageDownloaderDelegate>(self, this)))
    setDisplayImage(*image);
}

void ZAPhotoDetailView::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                 const ui::ImageDownloadResult& result) {
  // Only the address asked last is shown.
  if (result.url == url_ || url_.empty()) setDisplayImage(result.image);
}

// The photo fills the width; a photo taller than the screen overflows above and
// below. A picture with no width or height has no shape to fit: nothing is laid out.
void ZAPhotoDetailView::setDisplayImage(const gfx::Image& image) {
  photoImageView_->setImage(image);
  photoScrollView_->setZoomScale(1.0);
  double w = bounds().width(), h = bounds().height();
  gfx::Size size = image.isNull() ? gfx::Size{} : image.size();
  if (size.width <= 0 || size.height <= 0) {
    photoImageView_->setHidden(true);
    photoScrollView_->setZoomedView(photoImageView_, {0, 0, w, h}, {w, h});
    return;
  }
  photoImageView_->setHidden(false);
  // The height follows the photo's own shape. On a 320 by 480 view a 640 by 1280 photo gets d =
  // 640 and starts at y = -80; a 640 by 480 photo gets d = 240 and starts at y = 120.
  double d = w * size.height / size.width;
  photoScrollView_->setZoomedView(photoImageView_, {0, (h - d) / 2, w, d}, {w, d});
}

bool ZAPhotoDetailView::backOrCancel() {
  if (backOrCancelSubviews()) return true;
  close();
  return true;
}

void ZAPhotoDetailView::close() {
  if (closing_) return;
  closing_ = true;
  ZEWebImageManager::sharedInstance().cancelForDelegate(this);
  auto w = window_->windowRef();
  ui::Animation::animate(
      kFadeSeconds, [w] { w->setAlpha(0); }, base::weakly(this, [](ZAPhotoDetailView& self, bool) {
        // present() clears closing_, so a viewer reopened before the fade has ended is not hidden
        // by it.
        if (self.closing_) self.window_->hide();
      }));
}

void ZAPhotoDetailView::longPressed() {
  sheet_ = std::make_shared<ui::ActionSheet>("", this, "取消", "", std::vector<std::string>{"保存照片"});
  sheet_->showInView(*this);
}

void ZAPhotoDetailView::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (&sheet == sheet_.get() && index == sheet.firstOtherButtonIndex()) savePhoto();
}

// What is saved is the photo on screen, whichever way it came.
bool ZAPhotoDetailView::savePhoto() {
  const gfx::Image& shown = photoImageView_->image();
  // With no photo on screen the library is not asked at all, and the user sees the same alert as
  // for a failed save.
  if (shown.isNull() || !services::PhotoLibrary().saveImage(shown)) {
    alert_ = std::make_shared<ui::AlertView>("图片保存失败",
                                             "客户端无法保存照片到手机，你需要前往：设置》隐私》照片 "
                                             "界面中，打开桔瓦网的存储权限，或手机内存不足需要进行清理。",
                                             nullptr, "确定");
    alert_->show();
    return false;
  }
  auto hud = ZALumapaneHelper::buildSuccessHUB("保存成功");
  addSubview(hud);
  hud->show(true);
  hud->hide(true, 1.0);
  return true;
}
