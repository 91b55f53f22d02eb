/*
 * Writes the counts and visitor strip of the record header, calling view() first so that the
 * labels and strip exist even if the header was not shown yet.
 */
#include "detail/ZARecordHeaderController.h"

#include "feed/ZADynamicFinalModel2UI.h"
#include "layout/Uniview.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/Label.h"

TAVELO_REGISTER_CLASS(ZARecordHeaderController);

base::DictionaryRef ZARecordHeaderController::layoutItem(const ZEJson& item) {
  return ZADynamicFinalModel2UI::recordFinalHeader(item);
}

void ZARecordHeaderController::setCommentCount(int count) {
  view();
  commentLabel()->setText(countText("评论", count, "  "));
}

void ZARecordHeaderController::setForwardCount(int count) {
  view();
  forwardLabel()->setText(countText("转发", count, "  "));
}

void ZARecordHeaderController::fillVisitorViewWithData(const ZEJson& visitors) {
  view();
  auto& strip = *visitorListController();
  strip.refreshVisitorWithData(visitors.getObjectForKey("data"));
  double stripHeight = strip.frame().height();
  // The strip goes directly below the record layout, and the delegate then gets the total height
  // to move the header and table inset; without a delegate only the strip moves.
  strip.setFrame({0, headerUniview()->frame().height(), kWidth, stripHeight});
  if (delegate())
    delegate()->headerControllerWillChangeViewFrame(
        *this, {0, 0, kWidth, static_cast<double>(headerHeight(stripHeight))}, false);
}
