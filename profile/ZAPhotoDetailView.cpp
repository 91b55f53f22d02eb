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

namespace {

double screenHeight() {
  if (auto window = ui::Application::shared().keyWindowRef()) return window->bounds().height();
  return 480;
}

}  // namespace

std::shared_ptr<ZAPhotoDetailView> ZAPhotoDetailView::shared() {
  static std::shared_ptr<ZAPhotoDetailView> viewer;
  if (!viewer) {
    viewer = std::make_shared<ZAPhotoDetailView>();
    viewer->build();
  }
  return viewer;
}

void ZAPhotoDetailView::build() {
  double h = screenHeight();
  container_ = std::make_shared<ui::View>(gfx::Rect(0, 0, kWidth, h));
  container_->setBackgroundColor(gfx::Color::black());
  setFrame({0, 0, kWidth, h});
  photoScrollView_ = std::make_shared<ZAZoomingScrollView>(gfx::Rect(0, 0, kWidth, h));
  photoScrollView_->setZoomLimits(1.0, kMaximumZoom);
  photoImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, kWidth, h));
  photoImageView_->setContentMode(ui::ContentMode::ScaleToFill);
  photoScrollView_->addSubview(photoImageView_);
  addSubview(photoScrollView_);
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

void ZAPhotoDetailView::showPhoto(const std::string& url) {
  auto viewer = shared();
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
  if (auto window = ui::Application::shared().keyWindowRef()) window->addSubview(container_);
  if (superview() != container_.get()) container_->addSubview(ref());
  container_->setHidden(false);
  container_->setAlpha(0);
  auto c = container_;
  ui::Animation::animate(kFadeSeconds, [c] { c->setAlpha(1); });
}

void ZAPhotoDetailView::setImageUrl(const std::string& url) {
  setDisplayImage(gfx::Image());
  auto& manager = ZEWebImageManager::sharedInstance();
  manager.cancelForDelegate(this);
  if (url.empty()) return;
  auto self = std::static_pointer_cast<ZAPhotoDetailView>(ref());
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
  double h = screenHeight();
  gfx::Size size = image.isNull() ? gfx::Size{} : image.size();
  if (size.width <= 0 || size.height <= 0) {
    photoImageView_->setHidden(true);
    photoScrollView_->setZoomedView(photoImageView_, {0, 0, kWidth, h}, {kWidth, h});
    return;
  }
  photoImageView_->setHidden(false);
  double d = kWidth * size.height / size.width;
  photoScrollView_->setZoomedView(photoImageView_, {0, (h - d) / 2, kWidth, d}, {kWidth, d});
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
  auto c = container_;
  ui::Animation::animate(
      kFadeSeconds, [c] { c->setAlpha(0); }, base::weakly(this, [](ZAPhotoDetailView& self, bool) {
        if (!self.closing_) return;
        self.container_->setHidden(true);
        self.container_->removeFromSuperview();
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
