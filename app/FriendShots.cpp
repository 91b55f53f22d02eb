/*
 * Drives the friend list and the friend picker for two separate step lists. The list steps work on
 * the friend list at the top of the main stack and undo their search focus and tab change. The
 * picker steps work on screens presented over the centre: the composer opens the picker, three
 * friends are chosen, and confirming brings the composer back with their mentions. The second
 * picker step needs the picker that the first left open, with its choice still made.
 */
#include "app/FriendShots.h"

#include "app/ComposeShots.h"
#include "app/ZAMotionWindow.h"
#include "app/ZEAppDelegate.h"
#include "compose/ZAWriteRecordController.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "friends/ZAFriendListViewController.h"
#include "friends/ZAFriendSelectTableViewCell.h"
#include "friends/ZAFriendSelectViewController.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace friend_shots {

namespace {

// The picker is a shared instance that can be had even when it is not shown. Only comparing it
// with the topmost presented screen tells whether it is open.
std::shared_ptr<ZAFriendSelectViewController> picker() {
  auto top = presentedOverCentre();
  return top == ZAFriendSelectViewController::sharedInstance()
             ? ZAFriendSelectViewController::sharedInstance()
             : nullptr;
}

std::shared_ptr<ZAWriteRecordController> composer() {
  if (auto c = presentedOverCentre<ZAWriteRecordController>()) return c;
  // Under the picker.
  auto p = picker();
  // The picker sits in a navigation controller, and whoever presented that controller is the
  // candidate. The cast gives null when the presenter is some other kind of screen.
  auto* under =
      p && p->navigationController() ? p->navigationController()->presentingViewController() : nullptr;
  return under ? std::dynamic_pointer_cast<ZAWriteRecordController>(under->shared_from_this()) : nullptr;
}

}  // namespace

std::vector<ShotStep> listSteps() {
  return {
      // The birthday strip unfolded: every friend with a birthday this week.
      {"friends-birthdays", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZAFriendListViewController>(w);
         if (!screen) return w.skip("friends-birthdays", "the friend list is not on top");
         auto& strip = screen->birthAreaView();
         // A hidden button means that the strip has nothing more to show, so there is no unfolded
         // state to shoot.
         if (strip.moreButton().isHidden()) return w.skip("friends-birthdays", "no strip to unfold");
         w.shell().window()->tapView(strip.moreButton());
         // The extra faces come once the strip has grown.
         ShotsWalk::waitUntil([&] { return !base::RunLoop::main().hasPendingCalls(&strip, "delayShow"); });
         return ShotStep::kShoot;
       }},
      // The search bar tapped and a name typed.
      {"friends-search", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZAFriendListViewController>(w);
         if (!screen) return w.skip("friends-search", "the friend list is not on top");
         // The list goes back to its start, so the shot does not depend on how far it was scrolled
         // before.
         screen->myFriendTableView().setContentOffset({0, 0});
         w.shell().window()->tapView(screen->myFriendSearchBar().inputTextFiled());
         w.settle();
         // Two search bars are in play: the tap goes to the list's own bar, the typing to the one
         // of the search state. The state is checked before any text goes in.
         if (screen->currentState() != ZAFriendListViewController::kSearchResults)
           return w.skip("friends-search", "the search did not start");
         screen->searchSearchBar().inputTextFiled().insertText("张");
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         if (auto screen = mainTop<ZAFriendListViewController>(w))
           screen->searchSearchBar().inputTextFiled().resignFirstResponder();
       }},
      // The public pages the user follows, the title's second tab.
      {"friends-public-pages", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZAFriendListViewController>(w);
         if (!screen) return w.skip("friends-public-pages", "the friend list is not on top");
         // Tabs count from 0, so 1 is the second. The closing part sets 0 again, which puts the
         // friends back for whatever follows.
         screen->tabView().changeTabTo(1);
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         if (auto screen = mainTop<ZAFriendListViewController>(w)) screen->tabView().changeTabTo(0);
       }},
  };
}

std::vector<ShotStep> pickerSteps() {
  return {
      // The composer's "@": the picker, with three friends chosen by their buttons.
      {"friend-picker", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto c = composer();
         if (!c) return w.skip("friend-picker", "no record composer");
         w.shell().window()->tapView(c->buttonOfAt());
         w.settle();
         auto p = picker();
         if (!p) return w.skip("friend-picker", "the picker did not open");
         p->friendTableView().layoutIfNeeded();
         int chosen = 0;
         for (const auto& cell : p->friendTableView().visibleCells()) {
           auto row = std::dynamic_pointer_cast<ZAFriendSelectTableViewCell>(cell);
           // Cells that are not friend rows are passed over, and so are the rest once three are
           // chosen. A tap counts only when tapView reports that it landed.
           if (!row || chosen == 3) continue;
           if (w.shell().window()->tapView(row->selectButton())) ++chosen;
         }
         // The picker's own selection decides, not the tally above. With only two rows in view it
         // holds 2, and the step skips.
         if (p->selectedArray().size() != 3)
           return w.skip("friend-picker", "three friends could not be chosen");
         return ShotStep::kShoot;
       }},
      // Confirmed: the composer with the three mentions.
      {"record-composer-mentions", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto p = picker();
         if (!p) return w.skip("record-composer-mentions", "the picker is not on top");
         w.shell().window()->tapView(p->selectButton());
         w.settle();
         // Both halves are needed: composer() also finds a composer lying under an open picker, so
         // finding it does not prove that the picker has closed.
         if (picker() || !composer())
           return w.skip("record-composer-mentions", "the composer did not come back");
         return ShotStep::kShoot;
       },
       // The record goes out as it was written: one backspace takes each mention back.
       [](ShotsWalk&) {
         // The count of backspaces must match the three friends chosen in the picker step.
         if (auto c = composer())
           for (int i = 0; i < 3; ++i) c->inputAreaView().deleteBackward();
       }},
  };
}

}  // namespace friend_shots
