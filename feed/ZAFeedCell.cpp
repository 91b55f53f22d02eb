/*
 * Shows a feed item on a stretchable bubble image placed beneath the cell's element view, and
 * resizes that bubble for each cell-info dictionary set.
 */
#include "feed/ZAFeedCell.h"

#include "feed/FeedElements.h"
#include "feed/ZAFeedModel2UI.h"
#include "layout/UniviewValue.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/BundleImages.h"

TAVELO_REGISTER_CLASS(ZAFeedCell);

ZAFeedCell::ZAFeedCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZECell(style, std::move(reuseIdentifier)),
      bubble_(std::make_shared<ui::ImageView>(gfx::Rect(46, 10, 0, 0))) {
  setBackgroundColor(gfx::Color::clear());
  bubble_->setImage(FeedElements::bundleImage("globle_dynamic_bg.png").stretchable(13, 27));
  bubble_->setOpaque(true);
  contentView().insertSubviewBelow(bubble_, &uniview());
}

void ZAFeedCell::setCellInfo(const base::DictionaryRef& info) {
  ZECell::setCellInfo(info);
  // Without info the size is zero and the bubble collapses, so a reused cell keeps no bubble from
  // its previous row.
  gfx::Size size = info ? UniviewValue::size(*info, ZAFeedModel2UI::kBubbleSize) : gfx::Size();
  bubble_->setFrame({{46, 10}, size});
}
