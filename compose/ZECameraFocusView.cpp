/*
 * Runs one focus animation as a chain of completion blocks: play shows the picture enlarged and
 * shrinks it, pulse calls itself until its count is used up, and playStopAnimation hides the
 * picture and takes the view off its superview. The picture's hidden flag doubles as the lock that
 * keeps a second run from starting. The view must be owned by a shared_ptr, since each step takes
 * a weak reference to it.
 */
#include "compose/ZECameraFocusView.h"

#include "compose/ComposeViews.h"
#include "platform/ui/Animation.h"

namespace {
constexpr const char* kAutoImage = "icon_takephoto_focus_auto@2x.png";
constexpr const char* kManualImage = "icon_takephoto_focus_manual@2x.png";
}  // namespace

ZECameraFocusView::ZECameraFocusView(const gfx::Rect& frame) : ui::View(frame) {
  setUserInteractionEnabled(false);
  focusImageView_ = std::make_shared<ui::ImageView>();
  focusImageView_->setHidden(true);
  addSubview(focusImageView_);
  showImage(kAutoImage);
  // showImage has just made the picture visible, and both play methods refuse to start while it
  // is.
  focusImageView_->setHidden(true);
}

// Half the picture's size, centred on the middle of this view: with the zero frame
// the view is made with, that is the view's own position.
void ZECameraFocusView::showImage(const char* imageName) {
  gfx::Image image = compose_views::image(imageName);
  focusImageView_->setImage(image);
  // A picture that is missing counts as 80 by 80, which gives a 40 by 40 frame.
  const gfx::Size size = image.isNull() ? gfx::Size{80, 80} : image.size();
  const double w = size.width / 2, h = size.height / 2;
  // Reset first, because a frame set under a leftover scale would not give the picture this size.
  focusImageView_->setTransform({});
  focusImageView_->setFrame({bounds().size.width / 2 - w / 2, bounds().size.height / 2 - h / 2, w, h});
  focusImageView_->setHidden(false);
}

void ZECameraFocusView::play(const char* imageName, double pulse) {
  isAnimating_ = true;
  showImage(imageName);
  auto image = focusImageView_;
  image->setAlpha(0.5);
  image->setTransform(gfx::AffineTransform::makeScale(1.5, 1.5));
  // Weak, so a running animation does not keep a dropped view alive; the picture is captured
  // strongly because the blocks change it directly.
  std::weak_ptr<ZECameraFocusView> weak = std::static_pointer_cast<ZECameraFocusView>(ref());
  ui::AnimationOptions easeIn;
  easeIn.curve = ui::AnimationCurve::EaseIn;
  ui::Animation::animate(
      0.5, 0, easeIn,
      [image] {
        image->setAlpha(1);
        image->setTransform({});
      },
      [weak, pulse](bool) {
        if (auto self = weak.lock()) self->pulse(pulse, 3);
      });
}

// Down to half alpha and back, `times` times, then away.
void ZECameraFocusView::pulse(double seconds, int times) {
  std::weak_ptr<ZECameraFocusView> weak = std::static_pointer_cast<ZECameraFocusView>(ref());
  if (times <= 0) {
    playStopAnimation();
    return;
  }
  // The count runs 3, 2, 1, 0, each round taking twice `seconds`: about 0.5 + 3 * 0.4 = 1.7
  // seconds for the automatic focus and 1.1 for the manual one.
  auto image = focusImageView_;
  ui::Animation::animate(
      seconds, [image] { image->setAlpha(0.5); },
      [weak, image, seconds, times](bool) {
        ui::Animation::animate(
            seconds, [image] { image->setAlpha(1); },
            [weak, seconds, times](bool) {
              if (auto self = weak.lock()) self->pulse(seconds, times - 1);
            });
      });
}

void ZECameraFocusView::playAutoAdjustFocusAnimation() {
  if (isAnimating_ || !focusImageView_->isHidden()) return;
  play(kAutoImage, 0.2);
}

void ZECameraFocusView::playManualAdjustFocusAnimation() {
  // A run in progress is left to finish, an automatic one included, so a tap during it changes
  // nothing.
  if (!focusImageView_->isHidden()) return;
  play(kManualImage, 0.1);
}

void ZECameraFocusView::playStopAnimation() {
  focusImageView_->setHidden(true);
  isAnimating_ = false;
  // The owner has to add the view again before the next focus can be seen.
  removeFromSuperview();
}
