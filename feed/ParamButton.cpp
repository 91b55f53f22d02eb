/*
 * Follows a finger from touch to reported tap and paints the button in the matching look. Touches
 * set or clear bPressed_ by nearness; lifting the finger near the button sets bUnderPressed_ and
 * queues pressedSuccessfull, which clears both flags and calls the handler. Drawing reads the
 * flags through looksPressed and paints background, then icon and title, then the darkening,
 * inside one layer. Subclasses can replace the icon and title step through drawContent, or drop
 * background and darkening through drawsBackground.
 */
#include "feed/ParamButton.h"

#include <cairo.h>

#include <cmath>

#include "feed/FeedElements.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextMeasurer.h"
#include "platform/ui/Touch.h"

ParamButton::ParamButton() : ParamButton(gfx::Rect()) {}

ParamButton::ParamButton(const gfx::Rect& frame) : ui::View(frame) {
  setBackgroundColor(gfx::Color::clear());
}

// A tap may still be waiting out its lock when the button goes; the queued call is dropped with
// it.
ParamButton::~ParamButton() { base::RunLoop::main().cancelCalls(this); }

void ParamButton::redraw() {
  ++redraws_;
  setNeedsDisplay();
}

void ParamButton::setBackgroundImage(gfx::Image image) {
  // Equal pixels and equal caps count as the same image, so setting the same background again
  // costs no redraw.
  if (image.pixels() == backgroundImage_.pixels() && image.hasCaps() == backgroundImage_.hasCaps()) return;
  backgroundImage_ = std::move(image);
  redraw();
}

void ParamButton::setImage(gfx::Image image) {
  if (image.pixels() == image_.pixels()) return;
  image_ = std::move(image);
  redraw();
}

void ParamButton::setTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  redraw();
}

void ParamButton::setFontSize(int size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  font_ = gfx::Font::systemFont(size);
  redraw();
}

// ---- Touches ----

bool ParamButton::isNear(const ui::TouchSet& touches) const {
  if (touches.empty()) return false;
  gfx::Point p = touches.front()->locationInView(this);
  gfx::Size s = bounds().size;
  return p.x >= -kNear && p.x <= s.width + kNear && p.y >= -kNear && p.y <= s.height + kNear;
}

void ParamButton::touchesBegan(const ui::TouchSet&, const ui::Event&) {
  if (!touchEnable_ || bUnderPressed_) return;
  bPressed_ = true;
  redraw();
}

void ParamButton::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  bool near = isNear(touches);
  // A redraw happens only when the finger crosses the edge of the near area, not on every move.
  if (near == bPressed_ || !touchEnable_ || bUnderPressed_) return;
  bPressed_ = near;
  redraw();
}

void ParamButton::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
  if (!touchEnable_ || bUnderPressed_) return;
  if (!isNear(touches)) {
    bPressed_ = false;
    redraw();
    return;
  }
  // The tap is reported at the end of the 0.1 s lock, not at the lift. Until then bUnderPressed_
  // keeps the pressed look and shuts out further presses.
  bUnderPressed_ = true;
  base::RunLoop::main().callLater(this, kPressLock, base::weakly(this, &ParamButton::pressedSuccessfull));
}

void ParamButton::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
  bPressed_ = false;
  redraw();
}

void ParamButton::pressedSuccessfull() {
  // Both flags are cleared before the handler runs, so a handler that looks at the button finds it
  // released.
  bUnderPressed_ = false;
  bPressed_ = false;
  redraw();
  if (handler_) handler_(*this);
}

// ---- Drawing ----

void ParamButton::drawIconAndTitle(gfx::Canvas& canvas, const gfx::Image& icon, bool besideIcon) {
  gfx::Size b = bounds().size;
  double W = b.width, H = b.height;
  gfx::Size t = title_.empty() ? gfx::Size{} : gfx::TextMeasurer::current()->size(font_, title_);
  gfx::Size i = icon.isNull() ? gfx::Size{} : icon.size();
  auto text = [&](const std::string& s, gfx::Point at) { canvas.drawText(s, at, font_, fontColor_); };
  if (!icon.isNull() && !title_.empty()) {
    double T = std::trunc(t.width + i.width + 5 + 4);
    if (T > W) {
      // The title starts at i.width + 7 and gets W - i.width - 9, which leaves 2 points free at
      // the right end.
      canvas.drawImage(icon, {2, (H - i.height) / 2, i.width, i.height});
      text(FeedElements::tailTruncated(font_, title_, W - i.width - 9), {i.width + 7, (H - t.height) / 2});
    } else if (besideIcon) {
      canvas.drawImage(icon, {2, (H - i.height) / 2, i.width, i.height});
      text(title_, {i.width + (W - i.width - t.width - 6) / 2, (H - t.height) / 2});
    } else {
      // Centres icon, gap of 5 and title as one group. With W 100, an icon 16 wide and a title 40
      // wide, T is 65 and x0 is 19.5; the title runs from 40.5 to 80.5, so 19.5 stays free on both
      // sides.
      double x0 = (W - T + 4) / 2;
      canvas.drawImage(icon, {x0, (H - i.height) / 2, i.width, i.height});
      text(title_, {x0 + i.width + 5, (H - t.height) / 2});
    }
  } else if (!icon.isNull()) {
    canvas.drawImage(icon,
                     {std::trunc((W - std::trunc(i.width)) / 2), (H - i.height) / 2, i.width, i.height});
  } else if (!title_.empty()) {
    double T = std::trunc(t.width + 4);
    if (T > W)
      text(FeedElements::tailTruncated(font_, title_, W - 4), {2, (H - t.height) / 2});
    else
      text(title_, {std::trunc((W - T) / 2) + 2, (H - t.height) / 2});
  }
}

void ParamButton::drawContent(gfx::Canvas& canvas, const gfx::Image& icon) {
  drawIconAndTitle(canvas, icon, false);
}

void ParamButton::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
  ui::View::draw(canvas, rect);
  gfx::Rect b = bounds();
  bool pressed = looksPressed();
  // A layer of its own, so that darkening touches only what the button painted.
  canvas.beginLayer(1);
  if (drawsBackground()) {
    const gfx::Image& bg =
        pressed && !touchBackgroundImage_.isNull() ? touchBackgroundImage_ : backgroundImage_;
    // An imageRect_ of zero size stands for the whole bounds.
    gfx::Rect into = imageRect_.size.width == 0 && imageRect_.size.height == 0 ? b : imageRect_;
    if (!bg.isNull()) canvas.drawImage(bg, into);
  }
  drawContent(canvas, image_);
  if (drawsBackground() && pressed && touchBackgroundImage_.isNull()) {
    // Only what was painted darkens; transparent parts stay transparent.
    canvas.save();
    cairo_set_operator(canvas.cairo(), CAIRO_OPERATOR_ATOP);
    canvas.fillRect(b, gfx::Color::rgba(0, 0, 0, 0.5));
    canvas.restore();
  }
  canvas.endLayer();
}
