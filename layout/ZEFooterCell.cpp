/*
 * Builds a row with a clear background and the end mark centred at x = 160, the middle of a
 * 320-point width.
 */
#include "layout/ZEFooterCell.h"

#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageView.h"

ZEFooterCell::ZEFooterCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(gfx::Color::clear());
  auto mark = std::make_shared<ui::ImageView>(ui::BundleImages::named("icon_global_content_end.png"));
  mark->setCenter({160, 32.5});
  addSubview(mark);
}
