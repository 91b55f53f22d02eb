/*
 * Fades a centred box in and out over the area of the view it was made for. show sets showing_ and
 * brings the alpha to 1; hide, at once or after a delay, clears the flag, brings the alpha to 0
 * and finishes in done. The overlay starts at alpha 0, so adding it to a superview shows nothing
 * until show runs.
 */
#include "platform/ui/ProgressHUD.h"

#include <algorithm>

#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

namespace ui {

ProgressHUD::ProgressHUD(const View& forView) : View(forView.bounds()) {
  setBackgroundColor(gfx::Color::clear());
  setOpaque(false);
  setAlpha(0);
}

void ProgressHUD::setCustomView(ViewRef view) {
  if (customView_) customView_->removeFromSuperview();
  customView_ = std::move(view);
  if (customView_) addSubview(customView_);
}

gfx::Rect ProgressHUD::boxRect() const {
  double w = minSize_.width, h = minSize_.height;
  if (mode_ == Mode::Text && !labelText_.empty()) {
    Label probe;
    probe.setFont(gfx::Font::boldSystemFont(16));
    probe.setText(labelText_);
    auto size = probe.sizeThatFits({0, 0});
    // The text gets 20 points on each side, and its width stops 40 points short of the bounds: a
    // text 100 wide makes a box 140 wide, unless minSize_ asks for more.
    w = std::max(w, std::min(size.width + 40, bounds().width() - 40));
    h = std::max(h, size.height + 40);
  }
  return {(bounds().width() - w) / 2, (bounds().height() - h) / 2, w, h};
}

void ProgressHUD::layoutSubviews() {
  if (mode_ == Mode::Text) {
    // The label exists only in Text mode: the first layout in that mode makes it, and a layout in
    // another mode drops it.
    if (!textLabel_) {
      textLabel_ = std::make_shared<Label>();
      textLabel_->setFont(gfx::Font::boldSystemFont(16));
      textLabel_->setTextColor(gfx::Color::white());
      textLabel_->setTextAlignment(TextAlignment::Center);
      textLabel_->setBackgroundColor(gfx::Color::clear());
      addSubview(textLabel_);
    }
    textLabel_->setText(labelText_);
    auto box = boxRect();
    textLabel_->setFrame({box.x() + 20, box.y() + 20, box.width() - 40, box.height() - 40});
  } else if (textLabel_) {
    textLabel_->removeFromSuperview();
    textLabel_.reset();
  }
}

void ProgressHUD::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  Renderer::drawRoundedBox(canvas, boxRect(), 10, gfx::Color::rgba(0, 0, 0, opacity_), gfx::Color::clear(),
                           0);
}

void ProgressHUD::show(bool animated) {
  showing_ = true;
  setNeedsLayout();
  // Lays out before the fade starts, so that the label is already in place when the box appears.
  layoutIfNeeded();
  if (animated) {
    Animation::animate(0.3, [this] { setAlpha(1); });
  } else {
    setAlpha(1);
  }
}

void ProgressHUD::hide(bool animated, double afterDelay) {
  // The closures hold this reference so that the overlay outlives a delay or a fade even if its
  // superview lets go of it. ref() is cast to a shared pointer, so the overlay has to be owned by
  // one.
  auto self = std::static_pointer_cast<ProgressHUD>(ref());
  auto run = [self, animated] {
    // A delayed hide that comes after another hide has done the work stops here, and the delegate
    // is not told twice.
    if (!self->showing_) return;
    self->showing_ = false;
    if (!animated) {
      self->setAlpha(0);
      self->done();
      return;
    }
    Animation::animate(
        0.3, [&] { self->setAlpha(0); }, [self](bool) { self->done(); });
  };
  if (afterDelay > 0) {
    base::RunLoop::main().callLater(this, afterDelay, run);
  } else {
    run();
  }
}

void ProgressHUD::done() {
  // The overlay leaves its superview first, so the delegate finds it already removed.
  if (removeOnHide_) removeFromSuperview();
  if (delegate_) delegate_->hudWasHidden(*this);
}

void ProgressHUD::showInKeyWindow() {
  if (auto window = Application::shared().keyWindowRef()) window->addSubview(ref());
  show(true);
}

void ProgressHUD::flashInKeyWindow(double seconds) {
  showInKeyWindow();
  // The delay runs from this call, so it includes the 0.3 seconds of fading in.
  hide(true, seconds);
}

}  // namespace ui
