/*
 * Splits the frame once, at construction, into fixed areas for the prompt, pictures and list.
 */
#include "friends/ZEContactShakeView.h"

#include <algorithm>

ZEContactShakeView::ZEContactShakeView(const gfx::Rect& frame) : ui::View(frame) {
  double w = frame.width(), h = frame.height();
  shakeView_ = ui::View::make(gfx::Rect(0, 0, w, 2 * h / 5));
  addSubview(shakeView_);
  double upperW = shakeView_->bounds().width(), upperH = shakeView_->bounds().height();
  // The prompt gets a quarter of the upper part, capped at 32: in a 320 by 400 frame that part is
  // 160 high, so the prompt takes 32 and each picture is 160 by 128.
  double prompt = std::min(32.0, upperH / 4);
  promptLabel_ = std::make_shared<ui::Label>(gfx::Rect(0, 0, upperW, prompt));
  shakeView_->addSubview(promptLabel_);
  shakeImageA_ = std::make_shared<ui::ImageView>(gfx::Rect(0, prompt, upperW / 2, upperH - prompt));
  shakeView_->addSubview(shakeImageA_);
  shakeImageB_ = std::make_shared<ui::ImageView>(gfx::Rect(upperW / 2, prompt, upperW / 2, upperH - prompt));
  shakeView_->addSubview(shakeImageB_);
  listView_ = std::make_shared<ui::TableView>(gfx::Rect(0, upperH, w, 3 * h / 5));
  addSubview(listView_);
}
