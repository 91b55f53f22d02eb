/*
 * Creates the table at the view's size and keeps it filling the view.
 */
#include "messages/ZEPrivateMsgView.h"

ZEPrivateMsgView::ZEPrivateMsgView(const gfx::Rect& frame) : ui::View(frame) {
  listView_ = std::make_shared<ui::TableView>(bounds());
  listView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addSubview(listView_);
}
