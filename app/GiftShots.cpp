/*
 * Opens the send-gift screen in two ways, from a birthday row and from a popular gift, and fills
 * it in for a shot. Both steps start with the gift screen on top of the main stack, and both name
 * the same closing function, which pops the send-gift screen so that the next step finds the gift
 * screen again. The second step also passes through the shared friend picker and reads the result
 * from the send-gift screen.
 */
#include "app/GiftShots.h"

#include "app/ComposeShots.h"
#include "app/ZAMotionWindow.h"
#include "app/ZEAppDelegate.h"
#include "frame/ZENavigationController.h"
#include "friends/ZAFriendSelectViewController.h"
#include "friends/ZAGiftViewController.h"
#include "friends/ZASendGiftViewController.h"
#include "platform/ui/Window.h"

namespace gift_shots {

namespace {

// Back from the send-gift screen to the gift screen.
void back(ShotsWalk& w) {
  // Pops only when the send-gift screen is really on top, so the gift screen itself is never taken
  // off here.
  if (auto send = mainTop<ZASendGiftViewController>(w)) {
    w.shell().mainNavigationController()->popWidget(send.get(), false);
    w.settle();
  }
}

template <class Cell>
std::shared_ptr<Cell> visible(ZAGiftViewController& gifts) {
  // Gives the first cell of the wanted type in view, after a layout that fills the visible cells.
  // A cell further down the table is not found, and the result is then null.
  gifts.tableView().layoutIfNeeded();
  for (const auto& cell : gifts.tableView().visibleCells())
    if (auto c = std::dynamic_pointer_cast<Cell>(cell)) return c;
  return nullptr;
}

}  // namespace

std::vector<ShotStep> steps() {
  return {
      // A birthday friend's "赠送": the friend as receiver, delivered on the birthday.
      {"gift-send-birthday", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto gifts = mainTop<ZAGiftViewController>(w);
         if (!gifts) return w.skip("gift-send-birthday", "the gift screen is not on top");
         auto row = visible<ZABirthListCell>(*gifts);
         if (!row || !w.shell().window()->tapView(row->sendButton()))
           return w.skip("gift-send-birthday", "no birthday row to tap");
         w.settle();
         auto send = mainTop<ZASendGiftViewController>(w);
         if (!send) return w.skip("gift-send-birthday", "the send-gift screen did not open");
         // A gift chosen, as the user does next.
         if (auto* tile = send->giftTile(0)) w.shell().window()->tapView(*tile);
         w.settle();
         return ShotStep::kShoot;
       },
       back},
      // A popular gift, then two friends from the picker.
      {"gift-send-receivers", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto gifts = mainTop<ZAGiftViewController>(w);
         if (!gifts) return w.skip("gift-send-receivers", "the gift screen is not on top");
         auto hot = visible<ZAHotGiftCell>(*gifts);
         // The third tile is tapped, so the size test has to come before the index: with two tiles
         // the step skips.
         if (!hot || hot->tiles().size() < 3 || !w.shell().window()->tapView(*hot->tiles()[2]))
           return w.skip("gift-send-receivers", "no popular gift to tap");
         w.settle();
         auto send = mainTop<ZASendGiftViewController>(w);
         if (!send || !w.shell().window()->tapView(send->addButton()))
           return w.skip("gift-send-receivers", "the send-gift screen did not open");
         w.settle();
         auto picker = ZAFriendSelectViewController::sharedInstance();
         // The shared picker exists whether or not it is shown, so it is compared with what is
         // presented.
         if (presentedOverCentre() != picker) return w.skip("gift-send-receivers", "the picker did not open");
         picker->friendTableView().layoutIfNeeded();
         // The row comes first and the section second: these are the first rows of sections 0 and
         // 1, not two rows in a line.
         for (const auto& path : {ui::IndexPath::forRow(0, 0), ui::IndexPath::forRow(0, 1)})
           picker->chooseFriendAt(path);
         w.shell().window()->tapView(picker->selectButton());
         w.settle();
         // Counts what arrived on the send-gift screen, so a choice that the picker did not hand
         // over also ends in a skip.
         if (send->selectedReceivers()->count() != 2)
           return w.skip("gift-send-receivers", "two friends could not be added");
         return ShotStep::kShoot;
       },
       back},
  };
}

}  // namespace gift_shots
