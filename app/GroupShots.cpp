/*
 * Tours the groups: the finder and search, the user's lists, a group's card, the welcome, and a
 * group's page with its tabs, comment input and prompts. Steps that start at the group home look
 * for it on top of the main stack and return to the main root, so the home has to be that root.
 * Other steps form chains in which one leaves its screen for the next, as the card does for its
 * members. The small builders at the top make the steps that differ only in name, tap or tab.
 */
#include "app/GroupShots.h"

#include <memory>
#include <string>

#include "app/ZEAppDelegate.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/ZEDashboardViewController.h"
#include "frame/ZENavigationController.h"
#include "groups/ZATeamDetailInfoViewController.h"
#include "groups/ZATeamDetailViewController.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamHomePageViewController.h"
#include "groups/ZATeamListViewController.h"
#include "groups/ZATeamSearchViewController.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ViewController.h"

namespace group_shots {

namespace {

// The group the demo user administers, and the feed item's friend.
constexpr const char* kAdminGroup = "101";

// Runs one of the group home's taps and waits for what it opened.
ShotStep fromHome(std::string name, void (ZATeamHomePageViewController::*tap)(), const char* opens) {
  // The lambda needs the name for its messages after name itself was moved into the step, hence
  // the copy. opens is kept as a bare pointer, so it has to be a string that outlives the step,
  // such as a literal.
  std::string step = name;
  return {std::move(name), ShotStep::kSignedIn,
          [step, tap, opens](ShotsWalk& w) {
            auto page = mainTop<ZATeamHomePageViewController>(w);
            if (!page) return w.skip(step, "no group home on top");
            ((*page).*tap)();
            // The tap may start requests, so the screen is judged only after they are done. Its
            // uuid is compared with the expected class name.
            w.settleRequests();
            auto screen = w.mainScreen();
            return screen && screen->uuid() == opens ? ShotStep::kShoot
                                                     : w.skip(step, std::string(opens) + " did not open");
          },
          &ShotsWalk::backToMainRoot};
}

// The welcome flag of the signed-in user's held category list.
void setFirst(const char* value) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamCategoryListData::kCategory);
  auto uid = ZEBaseData::currentUserId();
  // Without a held list or a signed-in user nothing is written. The test for an empty id also
  // matters because std::stoll throws on an empty string.
  if (!data || uid.empty()) return;
  // The flag lies under the user's own object, then "data", then "first", and is written as a
  // string, "1" or "0".
  data->getZEJsonObjectForID(std::stoll(uid))
      .getJsonForKey("data")
      .setDataForKey(base::Value(value), "first");
}

// Puts up a group home after the walk has come to rest at the centre. Both callers change the
// welcome flag just before, so the flag must be set before this runs.
ShotStep::Outcome openHome(ShotsWalk& w, const std::string& step) {
  w.restAtCentre();
  w.shell().pushMainWidget("ZATeamHomePageViewController");
  w.settleRequests();
  return mainTop<ZATeamHomePageViewController>(w) ? ShotStep::kShoot
                                                  : w.skip(step, "the group home did not open");
}

// ---- A group's page, reached from the group home's list of the user's groups ----

ShotStep pageTab(std::string name, int tab) {
  std::string step = name;
  return {std::move(name), ShotStep::kSignedIn, [step, tab](ShotsWalk& w) {
            auto page = mainTop<ZATeamDetailViewController>(w);
            if (!page) return w.skip(step, "no group page on top");
            // The page stays open afterwards: no closing function is given, because the next step
            // works on the same page.
            page->showTab(tab);
            w.settleRequests();
            return ShotStep::kShoot;
          }};
}

// The first step here opens the group page and the following ones expect it on top, so they cannot
// be reordered freely. Only the join prompt, the last, goes back to the main root.
void pageSteps(std::vector<ShotStep>& steps) {
  steps.push_back(
      {"group-page", ShotStep::kSignedIn, [](ShotsWalk& w) {
         auto homePage = mainTop<ZATeamHomePageViewController>(w);
         if (!homePage) return w.skip("group-page", "no group home on top");
         homePage->myJoinTeamButtonPressed();
         w.settleRequests();
         auto list = mainTop<ZATeamListViewController>(w);
         if (!list || !list->array()) return w.skip("group-page", "no list of the user's groups");
         // The group is looked for by its id, so its place in the list does not matter. If it is
         // missing no row is selected, the list stays on top, and the check at the end skips the
         // step.
         for (std::size_t i = 0; i < list->array()->count(); ++i)
           if (ZEJson::jsonWithObject(list->array()->at(i)).getIdForKey("gid").text() == kAdminGroup) {
             list->didSelectRow(list->tableView(), ui::IndexPath::forRow(static_cast<int>(i), 0));
             break;
           }
         w.settleRequests();
         return mainTop<ZATeamDetailViewController>(w) ? ShotStep::kShoot
                                                       : w.skip("group-page", "the group page did not open");
       }});
  // Tab 0 is what the page step shoots; these three go through tabs 1 to 3.
  steps.push_back(pageTab("group-page-reply", 1));
  steps.push_back(pageTab("group-page-todayhot", 2));
  steps.push_back(pageTab("group-page-hot", 3));
  steps.push_back({"group-page-comment", ShotStep::kSignedIn,
                   [](ShotsWalk& w) {
                     auto page = mainTop<ZATeamDetailViewController>(w);
                     if (!page) return w.skip("group-page-comment", "no group page on top");
                     // The step before left tab 3 showing, so the first tab is chosen again before
                     // its first topic's comment button is pressed.
                     page->showTab(0);
                     w.settleRequests();
                     page->_cellCommentButtonPressed(0);
                     w.settle();
                     return ShotStep::kShoot;
                   },
                   [](ShotsWalk& w) {
                     // Closes the comment input, since the next step uses the same page.
                     if (auto page = mainTop<ZATeamDetailViewController>(w)) page->_onClickToExitInput();
                     w.settle();
                   }});
  steps.push_back(
      {"group-page-admin-sheet", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto page = mainTop<ZATeamDetailViewController>(w);
         if (!page) return w.skip("group-page-admin-sheet", "no group page on top");
         auto list = page->topics();
         std::string me = ZEBaseData::currentUserId();
         // A missing topic list ends the loop at once and leads to the skip below.
         for (std::size_t i = 0; list && i < list->count(); ++i) {
           ZEJson user = ZEJson::jsonWithObject(list->at(i)).getJsonForKey("user");
           // The sheet is wanted for an ordinary member, so topics by the user or by an
           // administrator are passed over. With topics by the user, an administrator and a
           // member, in that order, the logo at index 2 is pressed.
           if (user.getIdForKey("uid").text() != me && user.getIntForKey("is_admin") == 0) {
             page->_cellLogoButtonPressed(static_cast<int>(i));
             break;
           }
         }
         w.settle();
         return page->adminSheet() ? ShotStep::kShoot
                                   : w.skip("group-page-admin-sheet", "no sheet for a member's topic");
       },
       [](ShotsWalk& w) {
         // Dismissed through its cancel button's index, so that none of the sheet's actions is
         // chosen.
         if (auto page = mainTop<ZATeamDetailViewController>(w); page && page->adminSheet())
           page->adminSheet()->dismissWithClickedButtonIndex(page->adminSheet()->cancelButtonIndex(), false);
         w.settle();
       }});
  // A group the user has not joined: the write bar offers joining first.
  steps.push_back({"group-page-join-prompt", ShotStep::kSignedIn,
                   [](ShotsWalk& w) {
                     auto page = mainTop<ZATeamDetailViewController>(w);
                     if (!page || !page->context())
                       return w.skip("group-page-join-prompt", "no group page on top");
                     // The second group page is pushed on top of the first, from the first page's
                     // own context.
                     page->context()->pushWidget(
                         page.get(), "ZATeamDetailViewController",
                         base::Value(base::Dictionary::make({{"gid", "112"}, {"title", "火锅小组"}})), false);
                     w.settleRequests();
                     auto other = mainTop<ZATeamDetailViewController>(w);
                     // Both pages are of one class, so finding a group page proves nothing. It
                     // must also be a different object from the one that was on top before.
                     if (!other || other == page)
                       return w.skip("group-page-join-prompt", "the group page did not open");
                     // The page's own write button is passed as the sender, as in a real press.
                     other->writeMessage(&other->writeMessageButton());
                     w.settle();
                     return ShotStep::kShoot;
                   },
                   [](ShotsWalk& w) {
                     if (auto page = mainTop<ZATeamDetailViewController>(w)) page->closeClicked();
                     w.settle();
                     w.backToMainRoot();
                   }});
}

// The finder from the home's "may like" row (its last), then the search from the
// home's magnifier: the hot groups, and the groups found for a name.
void findAndSearchSteps(std::vector<ShotStep>& steps) {
  steps.push_back({"group-find", ShotStep::kSignedIn,
                   [](ShotsWalk& w) {
                     auto page = mainTop<ZATeamHomePageViewController>(w);
                     if (!page) return w.skip("group-find", "no group home on top");
                     auto& table = page->homeTableView();
                     int rows = page->numberOfRows(table, 0);
                     // With no rows the index below would be -1. With 6 rows, row 5 is selected.
                     if (rows == 0) return w.skip("group-find", "the group home has no rows");
                     page->didSelectRow(table, ui::IndexPath::forRow(rows - 1, 0));
                     w.settleRequests();
                     auto screen = w.mainScreen();
                     return screen && screen->uuid() == "ZATeamFindViewController"
                                ? ShotStep::kShoot
                                : w.skip("group-find", "the finder did not open");
                   },
                   &ShotsWalk::backToMainRoot});
  steps.push_back(fromHome("group-search", &ZATeamHomePageViewController::searchButtonPressed,
                           "ZATeamSearchViewController"));
  steps.push_back({"group-search-results", ShotStep::kSignedIn,
                   [](ShotsWalk& w) {
                     auto page = mainTop<ZATeamHomePageViewController>(w);
                     if (!page) return w.skip("group-search-results", "no group home on top");
                     page->searchButtonPressed();
                     w.settleRequests();
                     auto search = mainTop<ZATeamSearchViewController>(w);
                     if (!search) return w.skip("group-search-results", "the search did not open");
                     auto& field = search->searchBar().inputTextFiled();
                     // Typed, then the return key.
                     field.becomeFirstResponder();
                     field.setText("火锅");
                     // The field's return handler is called directly, which starts the search for
                     // the text just set.
                     search->searchBar().textFieldShouldReturn(field);
                     field.resignFirstResponder();
                     // The results come from a request, so the walk waits for it before the shot.
                     // Finding no group is not a reason to skip.
                     w.settleRequests();
                     return ShotStep::kShoot;
                   },
                   &ShotsWalk::backToMainRoot});
}

}  // namespace

// The order is part of the result: the steps that begin at the group home come first, then the
// card with its members and notice, then the welcome, which leaves a fresh home for the page
// steps.
std::vector<ShotStep> steps() {
  std::vector<ShotStep> steps;
  findAndSearchSteps(steps);
  steps.push_back(fromHome("group-mine", &ZATeamHomePageViewController::myJoinTeamButtonPressed,
                           "ZATeamListViewController"));
  steps.push_back(fromHome("group-often", &ZATeamHomePageViewController::myLikeButtonPressed,
                           "ZATeamListViewController"));
  steps.push_back(fromHome("group-collected", &ZATeamHomePageViewController::myFavButtonPressed,
                           "ZATeamMyFaveViewController"));
  steps.push_back({"group-category", ShotStep::kSignedIn,
                   [](ShotsWalk& w) {
                     auto page = mainTop<ZATeamHomePageViewController>(w);
                     if (!page) return w.skip("group-category", "no group home on top");
                     // Selects the first row of the home's table. What opens is not checked, so
                     // the shot shows whatever is on top.
                     page->didSelectRow(page->homeTableView(), ui::IndexPath::forRow(0, 0));
                     w.settleRequests();
                     return ShotStep::kShoot;
                   },
                   &ShotsWalk::backToMainRoot});
  // A group's card, opened as the group page opens it, with the first of its members.
  steps.push_back(ShotStep::push("group-info", "ZATeamDetailInfoViewController",
                                 base::Dictionary::make({{"gid", kAdminGroup}, {"notice", ""}})));
  // Needs the card from the step before, and leaves the screen it opens on top for the notice step
  // to pop.
  steps.push_back({"group-members", ShotStep::kSignedIn, [](ShotsWalk& w) {
                     auto info = mainTop<ZATeamDetailInfoViewController>(w);
                     if (!info) return w.skip("group-members", "no info page on top");
                     // The card's requests have to be finished before its sections are counted, as
                     // the last one is used. With 4 sections that is row 0 of section 3.
                     w.settleRequests();
                     info->didSelectRow(
                         info->infoTableView(),
                         ui::IndexPath::forRow(0, info->numberOfSections(info->infoTableView()) - 1));
                     w.settleRequests();
                     return ShotStep::kShoot;
                   }});
  steps.push_back({"group-notice-editor", ShotStep::kSignedIn,
                   [](ShotsWalk& w) {
                     // Takes off the screen that the members step opened, so that the card is on
                     // top again. If that step opened nothing, the card itself would go and this
                     // step would skip.
                     w.popMainScreen();
                     w.settle();
                     auto info = mainTop<ZATeamDetailInfoViewController>(w);
                     if (!info) return w.skip("group-notice-editor", "no info page on top");
                     info->editNoticePressed();
                     w.settle();
                     return ShotStep::kShoot;
                   },
                   [](ShotsWalk& w) {
                     // The editor is dismissed from the centre container first, and then the main
                     // stack is taken back to its root.
                     if (auto centre = w.shell().containerControllr()) centre->dismissViewController(false);
                     w.backToMainRoot();
                   }});
  // The groups a friend joined, as the feed item about them lists them.
  steps.push_back(
      ShotStep::push("group-user-groups", "ZATeamAddGroupViewController",
                     base::Json::parse(R"({"fname":"张伟","ntype":88,"ntypename":"addgroup","glist":[
      {"gid":"112","name":"火锅小组","pic":"","detail":"一起去吃火锅","pnum":12,"topic_num":3,"join":0,"flag":2},
      {"gid":"101","name":"猫咪小组","detail":"喜欢猫咪的朋友都来这里聊聊吧。","pnum":25,"topic_num":25,"join":1,"flag":1,"unread_news":3},
      {"gid":"5000000001","name":"手账交流站","detail":"","pnum":30,"topic_num":8,"join":1}]})")
                         .value_or({})));
  // The welcome, as a user who has joined no group yet sees the group home.
  steps.push_back({"group-welcome", ShotStep::kSignedIn,
                   [](ShotsWalk& w) {
                     w.backToMainRoot();
                     // The flag goes in before the home is opened, so that the new home comes up
                     // with it set.
                     setFirst("1");
                     return openHome(w, "group-welcome");
                   },
                   [](ShotsWalk& w) {
                     // Sets the flag back and opens the home once more, which replaces the
                     // welcome. The page steps that follow look for this group home on top.
                     setFirst("0");
                     openHome(w, "group-welcome");
                   }});
  // Placed after the welcome step, whose closing part leaves the group home that the first page
  // step starts from.
  pageSteps(steps);
  return steps;
}

}  // namespace group_shots
