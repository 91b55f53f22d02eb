/*
 * Adapts the shared feed screen to one user's records: the open data supplies the user id and
 * title, and the overrides narrow what a tap or forward may do before the base class carries on.
 */
#include "detail/ZARecordListViewController.h"

#include "core/FeedKind.h"
#include "core/ZALogService.h"
#include "detail/ZARecordGetList.h"
#include "feed/ZAFeedModel2UI.h"
#include "frame/ZENavigationItem.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZARecordListViewController);

std::string ZARecordListViewController::listCategory() const { return ZARecordGetList::kCategory; }

std::int64_t ZARecordListViewController::fuid() const {
  // Read from the open data at each call, so the list's data id follows data() and no copy has to
  // be kept in step.
  return ZEJson::jsonWithObject(data()).getIdForKey("fuid").value();
}

void ZARecordListViewController::viewDidLoad() {
  FeedItemsViewController::viewDidLoad();
  navigationItem()->setTitle(ZEJson::jsonWithObject(data()).getStringForKey("fname") + "的记录");
}

void ZARecordListViewController::openItem(const ZEJson& item) {
  if (feedKindOf(item) == FeedKind::kGroup) return;
  FeedItemsViewController::openItem(item);
}

// A picture tap is logged whether or not its picture opens.
void ZARecordListViewController::logTap(int touchType) {
  // The base logs first; picture taps then add their own "lookphoto" entry.
  FeedItemsViewController::logTap(touchType);
  switch (touchType) {
    case ZAFeedModel2UI::kTouchRecordPicture:
    case ZAFeedModel2UI::kTouchPhotoPicture:
    case ZAFeedModel2UI::kTouchCheckInPicture:
    case ZAFeedModel2UI::kTouchNewAvatar:
      ZALogService::sharedInstance().recordDynamic("lookphoto");
      break;
    default:
      break;
  }
}

int ZARecordListViewController::forwardAction(FeedKind kind) const {
  if (kind == FeedKind::kRecord) return input_comment::kRecordForward;
  // Returns 0 for kinds that cannot be forwarded, while records take their own action above.
  return kind == FeedKind::kPhoto || kind == FeedKind::kForward ? input_comment::kForward : 0;
}
