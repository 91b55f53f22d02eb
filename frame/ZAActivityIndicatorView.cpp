/*
 * Draws a spinner as a ring of rounded fins that fade behind a leading one. Both constructors run
 * initialize for the default look, and the setters change the geometry that draw reads. The
 * leading fin is worked out from the clock on each draw, so no animation phase is stored.
 */
#include "frame/ZAActivityIndicatorView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/TaveloColor.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Canvas.h"

ZAActivityIndicatorView::ZAActivityIndicatorView() { initialize(); }

ZAActivityIndicatorView::ZAActivityIndicatorView(const gfx::Rect& frame) {
  setFrame(frame);
  initialize();
}

void ZAActivityIndicatorView::initialize() {
  setOpaque(true);
  fins_ = 8;
  finSize_ = {4, 4};
  radius_ = 7;
  cornerRadii_ = {20, 20};
  setColor(TaveloColor::colorWithARGB(0xFF38B2CF));
  setHidesWhenStopped(true);
}

std::shared_ptr<ZAActivityIndicatorView> ZAActivityIndicatorView::defaultBlueActivityIndicatorView() {
  // The frame is empty and the spinner isn't started, so the caller has to place it and start it.
  return std::make_shared<ZAActivityIndicatorView>(gfx::Rect());
}

std::shared_ptr<ZAActivityIndicatorView> ZAActivityIndicatorView::samllBlueActivityIndicatorView() {
  auto view = std::make_shared<ZAActivityIndicatorView>(gfx::Rect());
  view->setFinSize({2, 2});
  view->setIndicatorRadius(5);
  view->setCornerRadii({5, 5});
  view->startAnimating();
  return view;
}

void ZAActivityIndicatorView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  // One fin leads and the others trail off; the lead moves one fin every 1/fins of a second.
  double t = base::Clock::nowSeconds();
  // A stopped spinner keeps fin 0 in the lead, which gives a still picture.
  int lead = isAnimating() ? static_cast<int>(t * fins_) % fins_ : 0;
  gfx::Point c{bounds().x() + bounds().width() / 2, bounds().y() + bounds().height() / 2};
  // Limits the corner to half the fin's shorter side. The default 20 on a 4 by 4 fin becomes 2,
  // which makes the fin a circle.
  double corner = std::min({cornerRadii_.width, finSize_.width / 2, finSize_.height / 2});
  for (int i = 0; i < fins_; ++i) {
    double angle = 2 * std::numbers::pi * i / fins_;
    // Fin 0 is at the top and the fins run clockwise, as y grows downwards: of 8 fins, fin 2 is at
    // 90 degrees, right of the centre.
    gfx::Point p{c.x + radius_ * std::sin(angle), c.y - radius_ * std::cos(angle)};
    // Adding fins_ keeps the remainder from going negative: with 8 fins, lead 1 and fin 3, the age
    // is (1 - 3 + 8) % 8 = 6.
    int age = (lead - i + fins_) % fins_;
    auto colour = color();
    // The lead has age 0 and keeps its full alpha; with 8 fins the oldest, age 7, is left with 1 -
    // 0.8 * 7 / 8 = 0.3 of it.
    colour.a *= 1.0 - 0.8 * age / fins_;
    canvas.beginPath();
    canvas.addRoundedRect(
        {p.x - finSize_.width / 2, p.y - finSize_.height / 2, finSize_.width, finSize_.height}, corner);
    canvas.fill(colour);
  }
}
