/*
 * Presents the button's foreground and background pictures to the shared loader as a single
 * target. Each setter first records which of the two is meant, then calls load(), which works on
 * it through targetImage() and setTargetImage(). Moves between windows and superviews are passed
 * on so that GIF playback can pause or resume.
 */
#include "frame/ZEUIButton.h"

#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"

ZEUIButton::ZEUIButton(ui::ButtonType type) : ui::Button(type) {}

// Drops the delayed calls that showNetworkImage() queued under this object.
ZEUIButton::~ZEUIButton() { base::RunLoop::current().cancelCalls(this); }

void ZEUIButton::setImageWithURL(const URL& url, const gfx::Image& placeholder) {
  // Set before load(), which at once reads the target and writes the placeholder into it.
  setBackgroundImage_ = false;
  load(url, placeholder, 0);
}

void ZEUIButton::setImageWithURL(const URL& url, const gfx::Image& placeholder,
                                 const gfx::Image& failedImage) {
  setFailedImage(failedImage);
  setImageWithURL(url, placeholder);
}

void ZEUIButton::setBackgroundImageWithURL(const URL& url, const gfx::Image& placeholder) {
  setBackgroundImage_ = true;
  load(url, placeholder, 0);
}

void ZEUIButton::setBackgroundImageWithURL(const URL& url, const gfx::Image& placeholder,
                                           const gfx::Image& failedImage) {
  setFailedImage(failedImage);
  setBackgroundImageWithURL(url, placeholder);
}

gfx::Image ZEUIButton::targetImage() const {
  return setBackgroundImage_ ? backgroundImage(ui::kStateNormal) : image(ui::kStateNormal);
}

void ZEUIButton::setTargetImage(const gfx::Image& picture) {
  if (setBackgroundImage_) {
    setBackgroundImage(picture, ui::kStateNormal);
  } else {
    setImage(picture, ui::kStateNormal);
  }
}

std::shared_ptr<ui::View> ZEUIButton::makeOldView() {
  // Takes over the type, content mode and picture kind, so the copy resembles the button while it
  // fades; it must not catch touches meant for the real one.
  auto old = std::make_shared<ui::Button>(buttonType());
  old->imageView().setContentMode(imageView().contentMode());
  old->setUserInteractionEnabled(false);
  if (setBackgroundImage_) {
    old->setBackgroundImage(targetImage(), ui::kStateNormal);
  } else {
    old->setImage(targetImage(), ui::kStateNormal);
  }
  return old;
}

void ZEUIButton::showNetworkImage(const gfx::Image& picture) {
  // The weak callback does nothing if the button is gone by the time the run loop gets to it.
  base::RunLoop::current().callLater(
      this, 0, base::weakly(this, [picture](ZEUIButton& me) { me.changeToNetworkImage(picture); }));
}

void ZEUIButton::didMoveToWindow() {
  ui::Button::didMoveToWindow();
  followWindow();
}

void ZEUIButton::didMoveToSuperview() {
  ui::Button::didMoveToSuperview();
  followWindow();
}
