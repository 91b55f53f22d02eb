#pragma once

// A row of a grouped block in settings-like tables (the profile's top, card and
// task rows): a stretchable background chosen by the row's place in its group,
// a pressed twin, and a one-point separator at the top of middle and bottom rows.

#include <memory>
#include <string>

#include "layout/ZATiledImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

class ZATableViewCell : public ui::TableViewCell {
 public:
  enum Position { kTop = 1, kMiddle = 2, kBottom = 3, kSingle = 4 };

  explicit ZATableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});

  // The bundle picture made stretchable about its centre (caps: half the size, rounded
  // down, minus 1).
  static gfx::Image centreStretched(const std::string& name);

  int position() const { return position_; }
  // 1 top, 2 middle, 3 bottom; any other value is a single row.
  void setPosition(int position);
  ui::ImageView& bgImageView() { return *bgImageView_; }
  ui::ImageView& bgSelectedImageView() { return *bgSelectedImageView_; }
  ui::View& lineView() { return *lineView_; }

  void setHighlighted(bool highlighted, bool animated = false) override;
  // Before 7.0 the phone's grouped tables set their rows 10 points in from either side,
  // content and background alike; the row does it here, as our tables do not.
  void layoutSubviews() override;
  static constexpr double kGroupedInset = 10;

 private:
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::ImageView> bgSelectedImageView_;
  std::shared_ptr<ZATiledImageView> lineView_;
  int position_ = kSingle;
};
