#include "square/ZEWebImageButton.h"

#include <cmath>

#include "frame/ZEImageAnimation.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

ZEWebImageButton::ZEWebImageButton() : ui::Button(ui::ButtonType::Custom) {}

ZEWebImageButton::~ZEWebImageButton() { ui::ImageDownloader::shared().cancelForDelegate(this); }

void ZEWebImageButton::cancelCurrentImageLoad() { ui::ImageDownloader::shared().cancelForDelegate(this); }

void ZEWebImageButton::setImageWithURL(const std::string& url, const gfx::Image& placeholder) {
  showAnimation_ = false;
  cancelCurrentImageLoad();
  setBackgroundImage(placeholder);
  if (url.empty()) return;
  ui::ImageDownloader::shared().download(url, base::sharedFrom<ZEWebImageButton>(this));
}

void ZEWebImageButton::imageDownloaderDidReceiveData(ui::ImageDownloader&, const std::string&, std::size_t,
                                                     const base::DictionaryRef&) {
  showAnimation_ = true;
}

void ZEWebImageButton::imageDownloaderDidFinish(ui::ImageDownloader&, const ui::ImageDownloadResult& result) {
  showDownloaded(result.image);
}

void ZEWebImageButton::showDownloaded(const gfx::Image& image) {
  gfx::Image old = backgroundImage(ui::kStateNormal);
  setBackgroundImage(image);
  if (!showAnimation_ || imageAnimationType_ == 0) return;
  std::shared_ptr<ui::View> oldView;
  if (!old.isNull()) {
    auto v = std::make_shared<ui::ImageView>(old);
    v->setFrame(bounds());
    oldView = v;
  }
  ZEImageAnimation::imageShowAnimation(this, oldView, imageAnimationType_);
}

gfx::Image ZEHeaderIconButton::avatarImage(const gfx::Image& image) const {
  if (image.isNull()) return image;
  double scale = ui::Screen::main().scale() > 0 ? ui::Screen::main().scale() : 1;
  int w = static_cast<int>(scale * frame().width());
  int h = static_cast<int>(scale * frame().height());
  if (w <= 0 || h <= 0) return image;
  gfx::Image scaled = image.scaled(w, h);
  double corner = type_ == 2 ? frame().width() / 2 : 4;
  int cornerPixels = static_cast<int>(scale * corner);
  int border = static_cast<int>(scale);
  gfx::Canvas canvas(gfx::Size{static_cast<double>(w), static_cast<double>(h)}, 1);
  canvas.beginPath();
  canvas.addRoundedRect(gfx::Rect(border / 2.0, border / 2.0, w - border, h - border), cornerPixels);
  canvas.clip();
  canvas.drawImage(scaled, gfx::Rect(0, 0, w, h));
  gfx::Image rounded = canvas.makeImage();
  return rounded.withScale(scale);
}

void ZEHeaderIconButton::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                  const ui::ImageDownloadResult& result) {
  showDownloaded(avatarImage(result.image));
}
