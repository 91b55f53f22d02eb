/*
 * Builds the shared pieces of friend rows and section headers at fixed positions for a width of
 * 320. A row takes two calls: addRowBackground returns the pressed image, which the caller hands
 * to addRowName to get all parts back together. Views added later lie on top, so the order of
 * calls sets the layering.
 */
#include "friends/FriendViews.h"

#include <algorithm>

#include "layout/ZATiledImageView.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace friend_views {

std::shared_ptr<ui::View> line(const gfx::Rect& frame, gfx::Color color) {
  auto v = std::make_shared<ui::View>(frame);
  v->setBackgroundColor(color);
  // Lets touches pass to what lies under the line.
  v->setUserInteractionEnabled(false);
  return v;
}

std::shared_ptr<ui::ImageView> addRowBackground(ui::View& content, double rowHeight) {
  content.addSubview(line({0, 0, 320, 1}, gfx::Color::white().withAlpha(0.3)));
  content.addSubview(line({0, rowHeight - 1, 320, 1}, gfx::Color::hex(0xEDE8E3)));
  // Takes the larger height, so the image covers the row even if the content is still shorter:
  // content of 44 in a row of 54 gives 54. The flexible height follows later changes.
  auto pressed =
      std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 320, std::max(content.bounds().height(), rowHeight)));
  pressed->setImage(ui::BundleImages::named("global_list_grain_bg_pressed@2x.png"));
  pressed->setHidden(true);
  pressed->setAutoresizingMask(ui::kFlexibleHeight);
  content.addSubview(pressed);
  return pressed;
}

RowParts addRowName(ui::View& content, std::shared_ptr<ui::ImageView> pressed) {
  gfx::Font font = gfx::Font::systemFont(15);
  auto name = std::make_shared<ui::Label>(gfx::Rect(51, 16, 300, font.lineHeight()));
  name->setFont(font);
  name->setTextColor(gfx::Color::black());
  name->setShadowColor(gfx::Color::white().withAlpha(0.75));
  name->setShadowOffset({0, 1});
  name->setBackgroundColor(gfx::Color::clear());
  content.addSubview(name);
  gfx::Rect n = name->frame();
  // Starts at the label's right edge, 51 + 300 = 351, beyond a row 320 wide, so the mark has to be
  // moved before it can be seen there.
  auto mark = std::make_shared<ui::ImageView>(gfx::Rect(n.x() + n.width(), n.y(), 24, 24));
  mark->setHidden(true);
  content.addSubview(mark);
  return {std::move(pressed), std::move(name), std::move(mark)};
}

std::shared_ptr<ui::View> sectionHeader(const std::string& key, double height) {
  auto header = std::make_shared<ZATiledImageView>(gfx::Rect(0, 0, 320, height));
  header->setImage(ui::BundleImages::named("global_bg_tile@2x.png"));
  auto band = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 320, 19));
  band->setImage(ui::BundleImages::named("alphabet_bg@2x.png"));
  gfx::Font font = gfx::Font::systemFont(15);
  auto label = std::make_shared<ui::Label>(gfx::Rect(8, 0, 30, font.lineHeight()));
  label->setBackgroundColor(gfx::Color::clear());
  label->setFont(font);
  label->setTextColor(gfx::Color::hex(0x333333));
  label->setText(key);
  band->addSubview(label);
  header->addSubview(band);
  header->addSubview(line({0, 0, 320, 1}, gfx::Color::white().withAlpha(0.3)));
  header->addSubview(line({0, 19, 320, 1}, gfx::Color::hex(0xEDE8E3)));
  return header;
}

}  // namespace friend_views
