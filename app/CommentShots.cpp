#include "app/CommentShots.h"

#include "app/ZEAppDelegate.h"
#include "core/FeedKind.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "detail/DynamicFinalInputController.h"
#include "detail/ZACommonFinalController.h"
#include "detail/ZAObjectCommentListData.h"
#include "feed/DynamicViewController.h"
#include "frame/ZENavigationController.h"
#include "layout/ZAUICommentInputView.h"
#include "platform/base/StringNumber.h"
#include "platform/ui/Keyboard.h"

namespace comment_shots {

namespace {

constexpr const char* kWords = "拍得真好(#鼓掌)";

std::shared_ptr<DynamicFinalInputController> bar(ShotsWalk& w) {
  auto p = mainTop<ZACommonFinalController>(w);
  return p ? std::dynamic_pointer_cast<DynamicFinalInputController>(p->inputController()) : nullptr;
}

// A record with comments, opened from the feed as a row tap does.
ShotStep::Outcome openRecord(ShotsWalk& w, const std::string& step) {
  w.restAtCentre();
  auto tapped = w.tapFeedItem(step, "record with comments", [](const ZEJson& item) {
    return feedKindOf(item) == FeedKind::kRecord && item.getStringForKey("ntypename") != "audio" &&
           item.getCountForKey("cnum") >= 2 && !item.haveJsonValueForKey("sub_info");
  });
  if (tapped != ShotStep::kShoot) return tapped;
  w.settle();
  if (!mainTop<ZACommonFinalController>(w)) return w.skip(step, "the detail page did not open");
  if (!bar(w)) return w.skip(step, "the detail page has no input bar");
  return ShotStep::kShoot;
}

void back(ShotsWalk& w) {
  if (auto b = bar(w)) b->exitInput(false);
  if (auto p = mainTop<ZACommonFinalController>(w))
    w.shell().mainNavigationController()->popWidget(p.get(), false);
  w.settle();
}

}  // namespace

std::vector<ShotStep> steps() {
  return {
      // Words typed and a face picked; the face keyboard stands under the bar.
      {"detail-comment-faces", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto outcome = openRecord(w, "detail-comment-faces");
         if (outcome != ShotStep::kShoot) return outcome;
         bar(w)->startInput();
         w.settle();
         auto input = bar(w)->bar();
         for (const char* key : {"好", "看", "!"}) ui::Keyboard::typeText(key);
         input->faceInputViewFaceSelect(input->inputViewOfEmotion(), "鼓掌");
         if (auto* toggle =
                 dynamic_cast<ui::Button*>(input->viewWithTag(ZAUICommentInputView::kFaceButtonTag)))
           input->toEmotionOrKeybroad(*toggle);
         return ShotStep::kShoot;
       },
       back},
      // Typing, the caret moved back into the words.
      {"detail-comment-typing", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto outcome = openRecord(w, "detail-comment-typing");
         if (outcome != ShotStep::kShoot) return outcome;
         bar(w)->startInput();
         bar(w)->bar()->setText(kWords);
         w.settle();
         // The caret blinks: taken just after a key, while it shows.
         for (int i = 0; i < 6; ++i) ui::Keyboard::typeEditKey(ui::Keyboard::EditKey::Left);
         w.shoot("detail-comment-typing");
         // Sent as the bar's send does: the text goes out through the upload queue and
         // the list takes the new row.
         if (auto b = bar(w)) b->bar()->commit();
         w.settle(8);
         return ShotStep::kSkip;
       }},
      {"detail-comment-posted", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // The page as the sender sees it once the bar has docked again.
         if (!mainTop<ZACommonFinalController>(w))
           return w.skip("detail-comment-posted", "the detail page is not on top");
         w.settle();
         return ShotStep::kShoot;
       },
       back},
  };
}

}  // namespace comment_shots
