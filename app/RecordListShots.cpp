/*
 * Walks through deleting one of the signed-in user's records and checks that it is gone from both
 * the record list and the stored feed. The steps run in order: open the list, bring up the
 * confirmation, confirm, show the feed, and finally unwind the stack. Two values outlive the
 * single steps: the id of the deleted record, set before the deletion and compared after it, and a
 * weak reference to the screen the walk started from.
 */
#include "app/RecordListShots.h"

#include <memory>
#include <string>

#include "app/ListCommand.h"
#include "app/ZEAppDelegate.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "detail/ZACommonFinalController.h"
#include "detail/ZARecordListViewController.h"
#include "feed/DynamicData.h"
#include "frame/Widget.h"
#include "frame/ZENavigationController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"

namespace record_list_shots {

namespace {

// Compares ids and not positions, because deleting a record shifts those after it. An empty list
// gives false.
bool holds(const ZEJson& list, const std::string& rid) {
  for (std::size_t i = 0; i < list.count(); ++i)
    if (list.getJsonForIndex(static_cast<int>(i)).getStringForKey("rid") == rid) return true;
  return false;
}

// The record the walk deletes, once chosen.
std::string& deletedRid() {
  // Function-local storage, because the steps are separate functions that share no object. The id
  // must be saved before the deletion; afterwards the list can no longer supply it.
  static std::string rid;
  return rid;
}

// The screen under the record list, where the last step goes back to.
std::weak_ptr<Widget>& below() {
  // Weak, so that remembering the screen does not keep it alive; if it is gone by then, unwind
  // pops nothing.
  static std::weak_ptr<Widget> widget;
  return widget;
}

ShotStep::Outcome openOwnList(ShotsWalk& w) {
  const std::string step = "record-list";
  // The list is pushed by class name, so an unregistered name is caught here, before the stack is
  // touched.
  if (!ZENavigationController::widgetInfo("ZARecordListViewController"))
    return w.skip(step, "the record list is not registered");
  w.restAtCentre();
  auto user = ZAConfigs::sharedInstance().myUserInfo();
  auto stack = w.shell().mainNavigationController();
  auto current = stack->currentWidget();
  // Noted before the push, while the starting screen is still the current one.
  below() = current;
  stack->pushWidget(current.get(), "ZARecordListViewController",
                    base::Dictionary::make({{"fuid", std::to_string(ZEBaseData::signedInUid())},
                                            {"fname", user ? user->name().value_or("") : std::string()}}),
                    false);
  w.settle();
  auto screen = mainTop<ZARecordListViewController>(w);
  if (!screen) return w.skip(step, "the record list did not open");
  // The next step reads the record at index 0, so an empty list ends here with a skip.
  if (screen->records().count() == 0) return w.skip(step, "the user has no records");
  return ShotStep::kShoot;
}

// The user's newest record opened from the list, then its delete flow up to the
// confirmation.
ShotStep::Outcome confirmDeletion(ShotsWalk& w) {
  const std::string step = "record-delete-confirm";
  auto screen = mainTop<ZARecordListViewController>(w);
  if (!screen) return w.skip(step, "the record list is not on top");
  ZEJson item = screen->records().getJsonForIndex(0);
  deletedRid() = item.getStringForKey("rid");
  screen->selectRow(item.json(), ui::IndexPath::forRow(0, 0));
  w.settle();
  auto page = mainTop<ZACommonFinalController>(w);
  if (!page) return w.skip(step, "the record's page did not open");
  // The deletion takes two answers: this call brings up a sheet, whose destructive button then
  // brings up an alert. The alert is left open for the shot, and the next step confirms it.
  page->deleteRecord();
  if (!page->sheet()) return w.skip(step, "no delete menu");
  page->sheet()->dismissWithClickedButtonIndex(page->sheet()->destructiveButtonIndex(), false);
  w.settle();
  if (!page->alert()) return w.skip(step, "no confirmation");
  return ShotStep::kShoot;
}

// Confirmed: the page deletes the record, closes, and the list no longer holds it.
ShotStep::Outcome deleteAndShowList(ShotsWalk& w) {
  const std::string step = "record-list-after-delete";
  auto page = mainTop<ZACommonFinalController>(w);
  if (!page || !page->alert()) return w.skip(step, "no confirmation on screen");
  page->alert()->dismissWithClickedButtonIndex(page->alert()->firstOtherButtonIndex(), false);
  // Drops this function's own reference, so that it does not keep the page alive while the page
  // deletes the record and closes.
  page.reset();
  w.settle(8);
  auto screen = mainTop<ZARecordListViewController>(w);
  if (!screen) return w.skip(step, "the detail page did not close");
  // The list being back on top is not enough; the saved id must also be missing from its records.
  if (holds(screen->records(), deletedRid())) return w.skip(step, "the record is still listed");
  return ShotStep::kShoot;
}

// The home feed's list, from the patched store: the record is gone there too.
ShotStep::Outcome showFeed(ShotsWalk& w) {
  const std::string step = "feed-after-delete";
  // Takes the record list off first, so the feed list is pushed onto the screen below it.
  if (auto screen = mainTop<ZARecordListViewController>(w))
    w.shell().mainNavigationController()->popWidget(screen.get(), false);
  w.settle();
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(DynamicData::kCategory);
  // Checks the stored data before a screen is built from it, so a feed that still holds the record
  // is skipped and not shot.
  if (!store || holds(store->objectListDataForID(ZEBaseData::signedInUid()), deletedRid()))
    return w.skip(step, "the feed still holds the record");
  auto list = makeListScreen("新鲜事", "dynamic_list", DynamicData::kCategory, ZEBaseData::signedInUid());
  if (!list) return w.skip(step, "no feed list");
  w.shell().mainNavigationController()->pushViewController(list, false,
                                                           ZENavigationController::TransitionType::FromLeft);
  w.settle();
  w.wait(2.1);  // the "删除成功" overlay goes after 2 s
  return ShotStep::kShoot;
}

// Back to the screen under the record list, whichever step stopped.
void unwind(ShotsWalk& w) {
  auto stack = w.shell().mainNavigationController();
  auto base = below().lock();
  // Pops until the remembered screen is current again. The limit of four rounds ends the loop even
  // if that screen is no longer in the stack.
  for (int i = 0; stack && base && i < 4 && stack->currentWidget() && stack->currentWidget() != base; ++i) {
    stack->popWidget(stack->currentWidget().get(), false);
    w.settle();
  }
  below().reset();
}

}  // namespace

// The last entry has an empty name and just cleans up. It stands as a step of its own because the
// screens stay open from one step to the next.
std::vector<ShotStep> steps() {
  return {
      {"record-list", ShotStep::kSignedIn, openOwnList},
      {"record-delete-confirm", ShotStep::kSignedIn, confirmDeletion},
      {"record-list-after-delete", ShotStep::kSignedIn, deleteAndShowList},
      {"feed-after-delete", ShotStep::kSignedIn, showFeed},
      {"", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         unwind(w);
         return ShotStep::kShoot;
       }},
  };
}

}  // namespace record_list_shots
