/*
 * Passes the style and reuse identifier on to the toolkit's cell, then clears the cell's own
 * background; the content view's background isn't touched.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

// A table cell with a clear background.
class ZA3TableViewCell : public ui::TableViewCell {
 public:
  explicit ZA3TableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                            std::string reuseIdentifier = {})
      : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(gfx::Color::clear());
  }
};
