#pragma once

// The header of the read-only record screen: always the record layout, counts
// written "评论  %d" (two blanks), and a visitor strip that does not open.

#include "detail/ZACommonFinalHeaderController.h"

class ZARecordHeaderController : public ZACommonFinalHeaderController {
 public:
  void setCommentCount(int count) override;
  void setForwardCount(int count) override;
  void fillVisitorViewWithData(const ZEJson& visitors) override;
  void visitorListPannelWillChangeSizeTo(ZAVisitorListController&, gfx::Size) override {}
  void headerIconClicked(ui::View&) override {}

 protected:
  base::DictionaryRef layoutItem(const ZEJson& item) override;
};
