/*
 * Walks the screens for finding people, first on the main stack and then in the cover panel, as a
 * list of named steps. The steps pass nothing on in variables: each looks up the screen that the
 * step before left on top, works its buttons, and skips with a reason when that screen is missing.
 * Their order therefore matters. The search step ends by popping back to the friend list, and the
 * common friends step by popping what was opened in the cover.
 */
#include "app/FindFriendShots.h"

#include "app/ZAMotionWindow.h"
#include "app/ZEAppDelegate.h"
#include "frame/ZENavigationController.h"
#include "friends/ConnectionData.h"
#include "friends/ZAAddFriendViewController.h"
#include "friends/ZAConnectionCommonFriendsViewController.h"
#include "friends/ZAConnectionListViewController.h"
#include "friends/ZAConnectionScreenViewController.h"
#include "friends/ZAFriendListViewController.h"
#include "friends/ZASearchFriendViewController.h"
#include "platform/ui/Window.h"

namespace find_friend_shots {

namespace {

// The cover's counterpart of mainTop: it reads the square's navigation controller, not the main
// stack. Callers take null as "not on top", which also covers a missing controller.
template <class Screen>
std::shared_ptr<Screen> coverTop(ShotsWalk& w) {
  auto stack = w.shell().squareNavigationController();
  return stack ? stack->currentWidget<Screen>() : nullptr;
}

// Takes off one screen only, and does nothing when the cover has no controller or no screen.
void popCover(ShotsWalk& w) {
  auto stack = w.shell().squareNavigationController();
  if (stack && stack->currentWidget()) stack->popWidget(stack->currentWidget().get(), false);
}

}  // namespace

std::vector<ShotStep> steps() {
  return {
      // The friend list's add button: people you may know.
      {"add-friend", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto list = mainTop<ZAFriendListViewController>(w);
         if (!list) return w.skip("add-friend", "the friend list is not on top");
         list->addFriendButtonPressed();
         w.settle();
         if (!mainTop<ZAAddFriendViewController>(w))
           return w.skip("add-friend", "the add-friend screen did not open");
         return ShotStep::kShoot;
       }},
      // A request sent from the first row ("已请求"); the third row has the look of
      // a request still under way, which a settled walk never catches by itself.
      {"add-friend-requested", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZAAddFriendViewController>(w);
         if (!screen) return w.skip("add-friend-requested", "the add-friend screen is not on top");
         auto& table = screen->addFriendTableView();
         // The rows are laid out first so that row 0 has a cell to return.
         table.layoutIfNeeded();
         auto first = table.cellForRow<ZAMaybeKnowTableViewCell>({0, 0});
         if (!first) return w.skip("add-friend-requested", "no people to add");
         w.shell().window()->tapView(first->addButton());
         w.settle();
         ZEJson people = screen->people();
         // Index 2 exists only from three people up. With two, nothing is marked and the shot is
         // still taken.
         if (people.count() > 2) {
           people.getJsonForIndex(2).setDataForKey(base::Value("1"), "cellState");
           table.reloadData();
         }
         return ShotStep::kShoot;
       }},
      // The search entry: a name typed and searched.
      {"friend-search-results", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZAAddFriendViewController>(w);
         if (!screen) return w.skip("friend-search-results", "the add-friend screen is not on top");
         w.shell().window()->tapView(screen->searchButton());
         w.settle();
         auto search = mainTop<ZASearchFriendViewController>(w);
         if (!search) return w.skip("friend-search-results", "the search did not open");
         auto& field = search->searchBar().inputTextFiled();
         field.insertText("张");
         // Typing alone does not search, so the return key's handler is called directly.
         search->searchBar().textFieldShouldReturn(field);
         w.settle();
         if (search->searchState() != ZASearchFriendViewController::kShown)
           return w.skip("friend-search-results", "the search did not answer");
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // Two screens lie above the friend list by now, add-friend and the search on it, hence
         // two pops.
         w.popMainScreen();
         w.popMainScreen();
       }},
      // Friends of friends, as the square's menu opens them.
      ShotStep::cover("connections", "ZAConnectionListViewController"),
      // The filter open with "女" touched.
      {"connections-filter", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto list = coverTop<ZAConnectionListViewController>(w);
         if (!list) return w.skip("connections-filter", "the connections are not on top");
         list->rightBarButtonDidPressed();
         w.settle();
         auto filter = coverTop<ZAConnectionScreenViewController>(w);
         if (!filter) return w.skip("connections-filter", "the filter did not open");
         w.shell().window()->tapView(*filter->genderControl().buttonsArray()[2]);
         return ShotStep::kShoot;
       }},
      // Back from the filter: women only, and a request sent from the first row.
      {"connections-request-sent", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // The filter still covers the list from the step before, so it has to go before coverTop
         // can find the list.
         popCover(w);
         w.settle();
         auto list = coverTop<ZAConnectionListViewController>(w);
         if (!list) return w.skip("connections-request-sent", "the connections did not come back");
         list->tableView().layoutIfNeeded();
         auto row = list->tableView().cellForRow<ZAConnectionListCell>({0, 0});
         if (!row) return w.skip("connections-request-sent", "no connections");
         w.shell().window()->tapView(row->relationshipView().button());
         w.settle();
         return ShotStep::kShoot;
       }},
      // The common friends of the first person who has more than six.
      {"common-friends", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto list = coverTop<ZAConnectionListViewController>(w);
         if (!list) return w.skip("common-friends", "the connections are not on top");
         auto& table = list->tableView();
         // The last row is left out: with 5 rows, rows 0 to 3 are tried. With one row or none the
         // loop does not run and the check below skips the step.
         for (int i = 0; i + 1 < table.numberOfRows(0); ++i) {
           // A row out of view may have no cell, so each is scrolled to the top and laid out
           // before it is asked for.
           table.scrollToRow({0, i}, ui::TableViewScrollPosition::Top, false);
           table.layoutIfNeeded();
           auto row = table.cellForRow<ZAConnectionListCell>({0, i});
           if (!row || row->commonButton().isHidden()) continue;
           w.shell().window()->tapView(row->commonButton());
           w.settle();
           // Once a row was tapped the list is covered, so no further row may be tried.
           break;
         }
         // One check serves both cases: no row had a visible button, or the tap opened nothing.
         if (!coverTop<ZAConnectionCommonFriendsViewController>(w))
           return w.skip("common-friends", "no row with common friends to open");
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // The first pop takes off the common friends, the second the connections under them.
         popCover(w);
         popCover(w);
       }},
  };
}

}  // namespace find_friend_shots
