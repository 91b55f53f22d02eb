#include "app/CommentShots.h"

#include "app/ZEAppDelegate.h"
#include "core/FeedKind.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "detail/DynamicFinalInputController.h"
#include "detail/ZACommonFinalController.h"
#include "detail/ZACommonFinalHeaderController.h"
#include "detail/ZAObjectCommentListData.h"
#include "feed/DynamicViewController.h"
#include "frame/ZENavigationController.h"
#include "platform/base/StringNumber.h"

namespace comment_shots {

namespace {

constexpr const char* kWords = "拍得真好(#鼓掌)";

std::shared_ptr<ZENavigationController> home(ShotsWalk& w) { return w.shell().mainNavigationController(); }

std::shared_ptr<ZACommonFinalController> page(ShotsWalk& w) {
  auto stack = home(w);
  return stack ? std::dynamic_pointer_cast<ZACommonFinalController>(stack->currentWidget()) : nullptr;
}

std::shared_ptr<DynamicFinalInputController> bar(ShotsWalk& w) {
  auto p = page(w);
  return p ? std::dynamic_pointer_cast<DynamicFinalInputController>(p->inputController()) : nullptr;
}

// A record with comments, opened from the feed as a row tap does.
ShotStep::Outcome openRecord(ShotsWalk& w, const std::string& step) {
  w.restAtCentre();
  auto stack = home(w);
  auto feed = stack ? std::dynamic_pointer_cast<DynamicViewController>(stack->currentWidget()) : nullptr;
  if (!feed) return w.skip(step, "the feed screen is not on top");
  auto uid = ZAConfigs::sharedInstance().uid();
  ZEJson list = feed->getDynamicData(uid ? base::toInt64(*uid) : 0);
  for (int i = 0; i < static_cast<int>(list.count()); ++i) {
    ZEJson item = list.getJsonForIndex(i);
    if (feedKindOf(item) != FeedKind::kRecord || item.getStringForKey("ntypename") == "audio" ||
        item.getIntForKey("cnum") < 2 || item.haveJsonValueForKey("sub_info"))
      continue;
    feed->selectRow(item.json(), ui::IndexPath::forRow(i, 0));
    w.settle();
    if (!page(w)) return w.skip(step, "the detail page did not open");
    if (!bar(w)) return w.skip(step, "the detail page has no input bar");
    return ShotStep::kShoot;
  }
  return w.skip(step, "no record with comments in the feed");
}

void back(ShotsWalk& w) {
  if (auto b = bar(w)) b->exitInput(false);
  auto stack = home(w);
  if (stack && page(w)) stack->popWidget(stack->currentWidget().get(), false);
  w.settle();
}

}  // namespace

std::vector<ShotStep> steps() {
  return {
      {"detail-comment-typing", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto outcome = openRecord(w, "detail-comment-typing");
         if (outcome != ShotStep::kShoot) return outcome;
         bar(w)->startInput();
         bar(w)->bar()->setText(kWords);
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // The text goes out through the upload queue; the list takes the new row.
         if (auto b = bar(w)) b->commentInputViewCommitString(*b->bar(), b->bar()->text());
         w.settle(8);
       }},
      {"detail-comment-posted", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         if (!page(w)) return w.skip("detail-comment-posted", "the detail page is not on top");
         auto p = page(w);
         // The tabs at the top, the comments under them.
         if (p->tableView())
           p->tableView()->setContentOffset({0, -ZACommonFinalHeaderController::kSwitchBarHeight});
         w.settle();
         return ShotStep::kShoot;
       },
       back},
  };
}

}  // namespace comment_shots
