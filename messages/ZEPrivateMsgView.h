#pragma once

// The private-message client's view: one table, `listView`, over its whole bounds.

#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class ZEPrivateMsgView : public ui::View {
 public:
  explicit ZEPrivateMsgView(const gfx::Rect& frame);

  ui::TableView& listView() const { return *listView_; }

 private:
  std::shared_ptr<ui::TableView> listView_;
};
