#pragma once

// The plain parts the group screens build their rows and headers from, each
// added to its parent as it is made.

#include <cstdint>
#include <memory>

#include "core/ZEJson.h"
#include "platform/base/Value.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace group_views {

// A clear label in the system font of `size` points and the colour 0xRRGGBB.
inline std::shared_ptr<ui::Label> label(ui::View& parent, const gfx::Rect& frame, double size,
                                        std::uint32_t rgb) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setFont(gfx::Font::systemFont(size));
  l->setTextColor(gfx::Color::hex(rgb));
  l->setBackgroundColor(gfx::Color::clear());
  parent.addSubview(l);
  return l;
}

// A picture view showing `image`.
inline std::shared_ptr<ui::ImageView> picture(ui::View& parent, const gfx::Rect& frame,
                                              const gfx::Image& image) {
  auto v = std::make_shared<ui::ImageView>(frame);
  v->setImage(image);
  parent.addSubview(v);
  return v;
}

// A row that shows what is put in it and takes no taps, over the table's background.
inline std::shared_ptr<ui::TableViewCell> plainCell(const char* identifier) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(gfx::Color::clear());
  cell->contentView().setBackgroundColor(gfx::Color::clear());
  return cell;
}

// What the profile screen is opened with for a topic's or comment's user: its uid,
// name and logo as the answer gave them.
inline base::Value profileArguments(const ZEJson& user) {
  return base::Value(base::Dictionary::make({{"UNIVIEW_USER_UID", user.getObjectForKey("uid")},
                                             {"UNIVIEW_USER_NAME", user.getObjectForKey("name")},
                                             {"UNIVIEW_USER_LOGO", user.getObjectForKey("logo")}}));
}

}  // namespace group_views
