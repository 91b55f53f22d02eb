/*
 * Opens feed items on their detail pages and returns to the feed after them. A step picks an item
 * by a predicate, taps it and checks which page came up. The record page is shared by two steps:
 * the first leaves it open, the second scrolls it and then closes it, so their order matters.
 */
#include "app/DetailShots.h"

#include <string>

#include "app/ZEAppDelegate.h"
#include "core/FeedKind.h"
#include "core/ZAConfigs.h"
#include "detail/ZACommonFinalController.h"
#include "feed/DynamicViewController.h"
#include "frame/ZENavigationController.h"
#include "platform/base/StringNumber.h"
#include "platform/ui/TableView.h"

namespace detail_shots {

namespace {

// Opens the first feed item that `pick` accepts as a user's row tap would.
ShotStep::Outcome openFrom(ShotsWalk& w, const std::string& step, const std::string& page,
                           bool (*pick)(const ZEJson& item)) {
  w.restAtCentre();
  if (!mainTop<DynamicViewController>(w)) return w.skip(step, "the feed screen is not on top");
  // Checked before the tap, so that an unregistered page gives its own message.
  if (!ZENavigationController::widgetInfo(page)) return w.skip(step, page + " is not registered");
  if (auto tapped = w.tapFeedItem(step, "such item", pick); tapped != ShotStep::kShoot) return tapped;
  w.settle();
  auto top = w.mainScreen();
  // The page is recognised by its uuid, so a tap that led elsewhere is skipped.
  if (!top || top->uuid() != page) return w.skip(step, page + " did not open");
  return ShotStep::kShoot;
}

void back(ShotsWalk& w) {
  auto top = w.mainScreen();
  // The feed itself must not be popped, which could happen if no detail page had opened.
  if (top && !std::dynamic_pointer_cast<DynamicViewController>(top))
    w.shell().mainNavigationController()->popWidget(top.get(), false);
  w.settle();
}

ShotStep::Outcome scrolledToComments(ShotsWalk& w) {
  auto page = mainTop<ZACommonFinalController>(w);
  if (!page || !page->tableView()) return w.skip("detail-record-comments", "no detail page on top");
  // Rows start at offset 0, so the negative offset leaves room above them for the tab bar and 60
  // points more.
  page->tableView()->setContentOffset({0, -ZACommonFinalHeaderController::kSwitchBarHeight - 60});
  w.settle();
  return ShotStep::kShoot;
}

// Audio records are left out, as are those without images.
bool recordWithPicture(const ZEJson& item) {
  return feedKindOf(item) == FeedKind::kRecord && item.getStringForKey("ntypename") != "audio" &&
         item.getJsonForKey("images").count() > 0;
}
bool checkIn(const ZEJson& item) { return feedKindOf(item) == FeedKind::kCheckIn; }
bool photo(const ZEJson& item) { return feedKindOf(item) == FeedKind::kPhoto; }

}  // namespace

std::vector<ShotStep> steps() {
  return {
      {"detail-record", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         return openFrom(w, "detail-record", "ZACommonFinalController", recordWithPicture);
       }},
      // The same page scrolled to its tabs and comments.
      {"detail-record-comments", ShotStep::kSignedIn, scrolledToComments, back},
      {"detail-checkin", ShotStep::kSignedIn,
       [](ShotsWalk& w) { return openFrom(w, "detail-checkin", "ZACommonFinalController", checkIn); }, back},
      {"detail-photo", ShotStep::kSignedIn,
       [](ShotsWalk& w) { return openFrom(w, "detail-photo", "ZAPhotoFinalController", photo); }, back},
  };
}

}  // namespace detail_shots
