/*
 * Shows the current state's title, colours and images through a label and an image view. Content
 * setters and state changes end in refreshContent(), which copies the looked-up values into the
 * two subviews and asks for layout and drawing. Layout then takes both frames from place(), while
 * the background image or rounded box is painted by draw() and is no subview.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Renderer.h"

namespace ui {

namespace {

gfx::Rect inset(const gfx::Rect& r, const gfx::EdgeInsets& e) {
  return {r.x() + e.left, r.y() + e.top, r.width() - e.left - e.right, r.height() - e.top - e.bottom};
}

}  // namespace

Button::Button(ButtonType type) : Button(type, {}) {}

Button::Button(ButtonType type, const gfx::Rect& frame)
    : Control(frame),
      type_(type),
      titleLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
  titleLabel_->setFont(gfx::Font::boldSystemFont(type == ButtonType::Custom ? 18 : 15));
  titleLabel_->setLineBreakMode(LineBreakMode::MiddleTruncation);
  titleLabel_->setBackgroundColor(gfx::Color::clear());
  titleColors_[kStateNormal] =
      type == ButtonType::Custom ? gfx::Color::white() : gfx::Color::rgba(0.196, 0.31, 0.522);
  titleColors_[kStateHighlighted] = gfx::Color::white();
  addSubview(imageView_);
  addSubview(titleLabel_);
  // No title or image is set yet, so this hides both subviews until one arrives.
  refreshContent();
}

template <class T>
T Button::lookup(const std::map<unsigned, T>& values, unsigned state, T fallback) {
  // The state value is matched exactly. Without an entry the normal state's value is taken, and
  // the fallback only when normal has none either.
  auto it = values.find(state);
  if (it != values.end()) return it->second;
  it = values.find(kStateNormal);
  return it != values.end() ? it->second : fallback;
}

void Button::setTitle(std::string title, unsigned state) {
  titles_[state] = std::move(title);
  refreshContent();
}
std::string Button::title(unsigned state) const { return lookup(titles_, state, std::string()); }

void Button::setTitleColor(gfx::Color color, unsigned state) {
  titleColors_[state] = color;
  refreshContent();
}
gfx::Color Button::titleColor(unsigned state) const {
  return lookup(titleColors_, state, gfx::Color::white());
}

void Button::setTitleShadowColor(gfx::Color color, unsigned state) {
  titleShadowColors_[state] = color;
  refreshContent();
}
gfx::Color Button::titleShadowColor(unsigned state) const {
  return lookup(titleShadowColors_, state, gfx::Color::clear());
}

void Button::setImage(gfx::Image image, unsigned state) {
  images_[state] = std::move(image);
  refreshContent();
}
gfx::Image Button::image(unsigned state) const { return lookup(images_, state, gfx::Image()); }

void Button::setBackgroundImage(gfx::Image image, unsigned state) {
  backgroundImages_[state] = std::move(image);
  refreshContent();
}
gfx::Image Button::backgroundImage(unsigned state) const {
  return lookup(backgroundImages_, state, gfx::Image());
}

// The font does not depend on the state, so it goes straight to the label; only the layout has to
// follow the new text size.
void Button::setFont(const gfx::Font& font) {
  titleLabel_->setFont(font);
  setNeedsLayout();
}

void Button::stateChanged() {
  Control::stateChanged();
  refreshContent();
}

// Must run after every change to the maps or the state, since the subviews hold copies. An empty
// title or null image hides its subview.
void Button::refreshContent() {
  unsigned s = state();
  titleLabel_->setText(title(s));
  titleLabel_->setTextColor(titleColor(s));
  titleLabel_->setShadowColor(titleShadowColor(s));
  titleLabel_->setHidden(titleLabel_->text().empty());
  imageView_->setImage(image(s));
  imageView_->setHidden(imageView_->image().isNull());
  setNeedsLayout();
  setNeedsDisplay();
}

gfx::Size Button::titleSize() const {
  // An empty title takes no room at all, whatever size the label would answer for it.
  if (titleLabel_->text().empty()) return {0, 0};
  return titleLabel_->sizeThatFits({0, 0});
}

// Puts image and title side by side as one group, image first. In bounds of 100 by 40 without
// insets, a 20 by 20 image and a 60 by 18 title make a total of 80; centred, the image starts at x
// 10, y 10 and the title at x 30, y 11.
void Button::place(gfx::Rect& imageRect, gfx::Rect& titleRect) const {
  gfx::Rect content = inset(bounds(), contentInsets_);
  gfx::Image img = currentImage();
  gfx::Size is = img.isNull() ? gfx::Size{0, 0} : img.size();
  gfx::Size ts = titleSize();
  // Each part is aligned in its own box, so insets on one do not move the other. In the example
  // above, a left title inset of 10 gives a box from 10 to 100; the title then starts at 10 + (90
  // - 80) / 2 + 20 = 35, moved by half the inset, and the image stays at 10.
  gfx::Rect ibox = inset(content, imageInsets_);
  gfx::Rect tbox = inset(content, titleInsets_);
  // The image stays whole; the title gets what is left of its box.
  is.width = std::min(is.width, std::max(0.0, ibox.width()));
  // Insets larger than the bounds make a box negative; the inner maximum turns that into a size of
  // 0.
  is.height = std::min(is.height, std::max(0.0, ibox.height()));
  // A title 120 wide beside a 20 wide image in a box of 100 is cut to 80, and the label shortens
  // its text in the middle.
  ts.width = std::min(ts.width, std::max(0.0, tbox.width() - is.width));
  ts.height = std::min(ts.height, std::max(0.0, tbox.height()));
  double total = is.width + ts.width;

  auto startX = [&](const gfx::Rect& box) {
    switch (contentHorizontalAlignment()) {
      case ContentHorizontalAlignment::Left:
      case ContentHorizontalAlignment::Fill:
        return box.x();
      case ContentHorizontalAlignment::Right:
        return box.maxX() - total;
      case ContentHorizontalAlignment::Center:
        break;
    }
    return box.x() + (box.width() - total) / 2;
  };
  auto y = [&](const gfx::Rect& box, double h) {
    switch (contentVerticalAlignment()) {
      case ContentVerticalAlignment::Top:
      case ContentVerticalAlignment::Fill:
        return box.y();
      case ContentVerticalAlignment::Bottom:
        return box.maxY() - h;
      case ContentVerticalAlignment::Center:
        break;
    }
    return box.y() + (box.height() - h) / 2;
  };
  imageRect = {startX(ibox), y(ibox, is.height), is.width, is.height};
  // With Fill the title takes all the width the image leaves, not just its text's width; startX
  // has already put the group at the left edge.
  double tw = contentHorizontalAlignment() == ContentHorizontalAlignment::Fill
                  ? std::max(0.0, tbox.width() - is.width)
                  : ts.width;
  double th = contentVerticalAlignment() == ContentVerticalAlignment::Fill ? tbox.height() : ts.height;
  titleRect = {startX(tbox) + is.width, y(tbox, th), tw, th};
}

gfx::Rect Button::titleRect() const {
  gfx::Rect i, t;
  place(i, t);
  return t;
}

gfx::Rect Button::imageRect() const {
  gfx::Rect i, t;
  place(i, t);
  return i;
}

// The offered size is ignored, and title and image insets do not count. A background image sets a
// minimum before the content insets are added: a 20 by 20 image, a 60 by 18 title, a 100 by 30
// background and insets of 5 all round give 110 by 40.
gfx::Size Button::sizeThatFits(gfx::Size) const {
  gfx::Image img = currentImage();
  gfx::Size is = img.isNull() ? gfx::Size{0, 0} : img.size();
  gfx::Size ts = titleSize();
  double w = is.width + ts.width, h = std::max(is.height, ts.height);
  gfx::Image bg = currentBackgroundImage();
  if (!bg.isNull()) {
    w = std::max(w, bg.size().width);
    h = std::max(h, bg.size().height);
  }
  return {w + contentInsets_.left + contentInsets_.right, h + contentInsets_.top + contentInsets_.bottom};
}

void Button::layoutSubviews() {
  gfx::Rect i, t;
  place(i, t);
  imageView_->setFrame(i);
  titleLabel_->setFrame(t);
}

// A background image takes the place of the rounded box. Other types without one paint nothing
// here.
void Button::draw(gfx::Canvas& canvas, const gfx::Rect&) {
  gfx::Image bg = currentBackgroundImage();
  if (!bg.isNull()) {
    Renderer::drawImage(canvas, bg, bounds(), ContentMode::ScaleToFill);
  } else if (type_ == ButtonType::RoundedRect) {
    Renderer::drawRoundedBox(canvas, bounds(), 9,
                             isHighlighted() ? gfx::Color::rgba(0.2, 0.4, 0.9) : gfx::Color::white(),
                             gfx::Color::rgba(0.6, 0.6, 0.6));
  }
}

}  // namespace ui
