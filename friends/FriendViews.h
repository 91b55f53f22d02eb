#pragma once

// Views the friend screens share.

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace friend_views {

constexpr double kSectionHeaderHeight = 20;

// The letter strip over a section: the key on the alphabet band, a light line
// above and a warm line below.
std::shared_ptr<ui::View> sectionHeader(const std::string& key, double height = 19);
// A coloured line.
std::shared_ptr<ui::View> line(const gfx::Rect& frame, gfx::Color color);

// The parts every friend row (54 x 320) shares, added to its content view in this
// order: the light top line and the warm bottom line, the pressed background
// (returned, hidden), then after the row's avatar the name label and the online
// mark after it (returned, hidden).
struct RowParts {
  std::shared_ptr<ui::ImageView> pressed;
  std::shared_ptr<ui::Label> name;
  std::shared_ptr<ui::ImageView> mark;
};
std::shared_ptr<ui::ImageView> addRowBackground(ui::View& content, double rowHeight);
RowParts addRowName(ui::View& content, std::shared_ptr<ui::ImageView> pressed);

}  // namespace friend_views
