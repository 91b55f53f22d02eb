/*
 * A table row that passes start and stop on to one loading animation.
 */
#include "frame/ZEGetMoreCell.h"

ZEGetMoreCell::ZEGetMoreCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(gfx::Color::clear());
}

void ZEGetMoreCell::startLoading(bool loading) {
  if (!loadingView_) {
    loadingView_ = std::make_shared<ZELoadingAnimationView>(gfx::Rect(89, 0, 120, 65));
    // The centre overrides the frame's origin: 160 less half of 120 puts the left edge at 100, not
    // 89.
    loadingView_->setCenter({160, 33});
    contentView().addSubview(loadingView_);
  }
  loadingView_->startLoading(loading);
}
