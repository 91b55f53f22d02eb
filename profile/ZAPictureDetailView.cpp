#include "profile/ZAPictureDetailView.h"

#include "platform/base/ClassRegistry.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(ZAPictureDetailView);
TAVELO_REGISTER_CLASS(ZAPhotoDetailView);

namespace {

gfx::Rect windowBounds() {
  if (auto window = ui::Application::shared().keyWindowRef()) return window->bounds();
  return {0, 0, 320, 480};
}

}  // namespace

ZAPictureDetailView::ZAPictureDetailView() : ZAPictureDetailViewing() {
  setBackgroundColor(gfx::Color::black());
  setFrame(windowBounds());
  scroll_ = std::make_shared<ui::ScrollView>(bounds());
  scroll_->setPagingEnabled(true);
  scroll_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  scrollDelegation_ = base::delegation(scroll_, this);
  addSubview(scroll_);
  counter_ = std::make_shared<ui::Label>(gfx::Rect(0, bounds().height() - 40, bounds().width(), 20));
  counter_->setBackgroundColor(gfx::Color::clear());
  counter_->setTextColor(gfx::Color::white());
  counter_->setFont(gfx::Font::systemFont(14));
  counter_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(counter_);
  auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureState::Ended && delegate_)
      delegate_->ZAPictureDetailPictureImageClick(*this, currentIndexPath().row);
  });
  addGestureRecognizer(tap);
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureState::Began && delegate_)
      delegate_->ZAPictureDetailPictureImageLongClick(*this, currentIndexPath().row);
  });
  addGestureRecognizer(press);
}

ZAPictureDetailView::~ZAPictureDetailView() = default;

std::shared_ptr<ZAPictureDetailView> ZAPictureDetailView::instanceWithNib() {
  return std::make_shared<ZAPictureDetailView>();
}

void ZAPictureDetailView::layoutPages(int count) {
  double w = bounds().width(), h = bounds().height();
  while (static_cast<int>(pages_.size()) < count) {
    auto page = std::make_shared<ui::ImageView>();
    page->setContentMode(ui::ContentMode::ScaleAspectFit);
    page->setBackgroundColor(gfx::Color::black());
    scroll_->addSubview(page);
    pages_.push_back(page);
  }
  while (static_cast<int>(pages_.size()) > count) {
    pages_.back()->removeFromSuperview();
    pages_.pop_back();
  }
  for (int i = 0; i < count; ++i) pages_[static_cast<std::size_t>(i)]->setFrame({i * w, 0, w, h});
  scroll_->setContentSize({std::max(1, count) * w, h});
}

void ZAPictureDetailView::showInWindowfromRect(const gfx::Rect& rect, const gfx::Image& scaleImage,
                                               int animateType) {
  sourceRect_ = rect;
  hiding_ = false;
  auto window = ui::Application::shared().keyWindowRef();
  setFrame(window ? window->bounds() : windowBounds());
  if (window) window->addSubview(ref());
  reload();
  if (!pages_.empty() && pages_.front()->image().isNull()) pages_.front()->setImage(scaleImage);
  if (animateType == kAnimateFade) {
    setAlpha(0);
    ui::Animation::animate(kFadeInDuration, [this] { setAlpha(1); });
  }
}

void ZAPictureDetailView::hideInView() {
  if (hiding_) return;
  hiding_ = true;
  ui::Animation::animate(
      kHideDuration, [this] { setAlpha(0); }, base::weakly(this, [](ZAPictureDetailView& self) {
        self.removeFromSuperview();
        if (self.delegate_) self.delegate_->ZAPictureDetailDidHide(self);
      }));
}

void ZAPictureDetailView::reload() {
  int count = source_ ? source_->ZAPictureDetailNumOfPicture(*this) : 0;
  layoutPages(count);
  // The source may go while it answers (it closes the viewer).
  for (int i = 0; i < count && source_ && i < static_cast<int>(pages_.size()); ++i) {
    ZAPictureDetailPicture picture =
        source_->ZAPictureDetailImageFromIndex(*this, ui::IndexPath::forRow(i, 0));
    gfx::Image image = picture.image;
    if (image.isNull() && picture.gifData)
      if (auto decoded = ui::ImageCache::shared().decode(*picture.gifData)) image = *decoded;
    if (!image.isNull()) pages_[static_cast<std::size_t>(i)]->setImage(image);
  }
  updateCounter();
}

ui::IndexPath ZAPictureDetailView::currentIndexPath() const {
  double w = bounds().width();
  int row = w > 0 ? static_cast<int>(scroll_->contentOffset().x / w + 0.5) : 0;
  return ui::IndexPath::forRow(std::max(0, row), 0);
}

void ZAPictureDetailView::updateCounter() {
  int count = static_cast<int>(pages_.size());
  counter_->setHidden(count < 2);
  counter_->setText(std::to_string(currentIndexPath().row + 1) + "/" + std::to_string(count));
}

void ZAPictureDetailView::scrollViewDidEndDecelerating(ui::ScrollView&) { updateCounter(); }

// ---- One photo ----

namespace {

// The black window is made once and kept.
std::shared_ptr<ui::View>& photoWindow() {
  static std::shared_ptr<ui::View> window;
  return window;
}

std::shared_ptr<ui::ImageView>& photoView() {
  static std::shared_ptr<ui::ImageView> view;
  return view;
}

void showPhotoWindow(const gfx::Image& image) {
  auto& window = photoWindow();
  if (!window) {
    window = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, windowBounds().height()));
    window->setBackgroundColor(gfx::Color::black());
    photoView() = std::make_shared<ui::ImageView>(window->bounds());
    photoView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    photoView()->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    window->addSubview(photoView());
    std::weak_ptr<ui::View> weak = window;
    window->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
      if (g.state() != ui::GestureState::Ended) return;
      if (auto w = weak.lock()) w->removeFromSuperview();
    }));
  }
  photoView()->setImage(image);
  if (auto key = ui::Application::shared().keyWindowRef()) key->addSubview(window);
  window->setAlpha(0);
  auto w = window;
  ui::Animation::animate(0.3, [w] { w->setAlpha(1); });
}

}  // namespace

void ZAPhotoDetailView::showPhoto(const std::string& url) {
  showPhotoWindow(ui::ImageCache::shared().imageFromKey(url).value_or(gfx::Image()));
}

void ZAPhotoDetailView::showPhotoWithImage(const gfx::Image& image) { showPhotoWindow(image); }
