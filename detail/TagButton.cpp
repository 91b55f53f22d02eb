/*
 * Lays opinion names out as a wrapping strip of coloured buttons. layoutTagStrip walks the list
 * with a running x and y, makes and colours one button per name and returns the height used; a tap
 * hands over the button, whose tagid tells the opinion.
 */
#include "detail/TagButton.h"

#include <cmath>

#include "core/ZEJson.h"
#include "platform/gfx/TextMeasurer.h"

TagButton::TagButton(const gfx::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
  layer().borderColor = gfx::Color::white();
  layer().borderWidth = 0.5;
}

void TagButton::setBackgroundColor(gfx::Color color) {
  backgroundColor_ = color;
  ui::Button::setBackgroundColor(color);
}

gfx::Color TagButton::colorAt(int index) {
  int red = 231, rest = 85;
  for (int i = 0; i <= index; ++i) {
    // Index 0 is 231/85 and index 6 is 123/67, after six steps of 18 and 3. Index 7 starts over at
    // grey 118, and index 8 is 132.
    if (i == 7) red = rest = 118;
    if (i == index) break;
    if (i < 7) {
      red -= 18;
      rest -= 3;
    } else {
      red += 14;
      rest += 14;
    }
  }
  return gfx::Color::rgba(red / 255.0, rest / 255.0, rest / 255.0, 1);
}

double TagButton::layoutTagStrip(const base::Value& taglist, ui::View& container,
                                 const std::function<void(TagButton&)>& onTap) {
  // Walks a copy, since removing a view changes the container's own list.
  for (const auto& sub : std::vector<ui::ViewRef>(container.subviews())) sub->removeFromSuperview();
  const auto& tags = taglist.arrayValue();
  int n = tags ? static_cast<int>(std::min<std::size_t>(tags->count(), kMaxTags)) : 0;
  if (n == 0) return 0;
  const gfx::Font font = gfx::Font::systemFont(14);
  double x = 8, y = 27;
  for (int i = 0; i < n; ++i) {
    ZEJson tag = ZEJson::jsonWithObject(tags->at(i));
    base::Value name = tag.getObjectForKey("name");
    double w = (name.isString() ? gfx::TextMeasurer::current()->width(font, name.stringValue()) : 0) + 20;
    // Three names 80 wide make buttons of 100 at x = 8 and 108; the third would end at 308, so it
    // moves to x = 8, y = 60.
    if (x + w > 304) {
      x = 8;
      y += kRowHeight;
    }
    auto button = std::make_shared<TagButton>(gfx::Rect(x, y, w, kRowHeight));
    button->setTitle(name.isString() ? name.stringValue().str() : std::string());
    button->setTitleColor(gfx::Color::white());
    button->setTitleColor(gfx::Color::black(), ui::kStateHighlighted);
    button->setFont(font);
    button->titleLabel().setLineBreakMode(ui::LineBreakMode::TailTruncation);
    button->setTagid(tag.getLongLongForKey("id"));
    button->setExclusiveTouch(true);
    button->setBackgroundColor(colorAt(i));
    // A raw pointer, because the button holds this handler and a shared one would keep the button
    // alive for good.
    TagButton* raw = button.get();
    button->addTarget(
        raw, [onTap, raw](ui::Control&) { onTap(*raw); }, ui::kTouchUpInside);
    container.addSubview(button);
    x = std::floor(x + button->frame().size.width);
  }
  return y + kRowHeight;
}
