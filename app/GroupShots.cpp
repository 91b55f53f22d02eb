#include "app/GroupShots.h"

#include <memory>
#include <string>

#include "app/ZEAppDelegate.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/ZEDashboardViewController.h"
#include "frame/ZENavigationController.h"
#include "groups/ZATeamDetailInfoViewController.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamHomePageViewController.h"
#include "groups/ZATeamSearchViewController.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ViewController.h"

namespace group_shots {

namespace {

// The group the demo user administers, and the feed item's friend.
constexpr const char* kAdminGroup = "101";

std::shared_ptr<ZENavigationController> home(ShotsWalk& w) { return w.shell().mainNavigationController(); }

template <class T>
std::shared_ptr<T> top(ShotsWalk& w) {
  auto stack = home(w);
  return stack ? std::dynamic_pointer_cast<T>(stack->currentWidget()) : nullptr;
}

void settleRequests(ShotsWalk& w) {
  w.settle();
  base::RunLoop::main().runUntil([] { return !ShotsWalk::requestsOut(); }, 10);
  w.settle();
}

// Back to the screen at the bottom of the main stack (the group home).
void backHome(ShotsWalk& w) {
  auto stack = home(w);
  if (stack && stack->currentWidget()) stack->popToRootWidget(stack->currentWidget().get(), false);
  w.settle();
}

// Runs one of the group home's taps and waits for what it opened.
ShotStep fromHome(std::string name, void (ZATeamHomePageViewController::*tap)(), const char* opens) {
  std::string step = name;
  return {std::move(name), ShotStep::kSignedIn,
          [step, tap, opens](ShotsWalk& w) {
            auto page = top<ZATeamHomePageViewController>(w);
            if (!page) return w.skip(step, "no group home on top");
            ((*page).*tap)();
            settleRequests(w);
            auto stack = home(w);
            return stack->currentWidget() && stack->currentWidget()->uuid() == opens
                       ? ShotStep::kShoot
                       : w.skip(step, std::string(opens) + " did not open");
          },
          backHome};
}

// The welcome flag of the signed-in user's held category list.
void setFirst(const char* value) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamCategoryListData::kCategory);
  auto uid = ZEBaseData::currentUserId();
  if (!data || uid.empty()) return;
  data->getZEJsonObjectForID(std::stoll(uid))
      .getJsonForKey("data")
      .setDataForKey(base::Value(value), "first");
}

ShotStep::Outcome openHome(ShotsWalk& w, const std::string& step) {
  w.restAtCentre();
  w.shell().pushMainWidget("ZATeamHomePageViewController");
  settleRequests(w);
  return top<ZATeamHomePageViewController>(w) ? ShotStep::kShoot
                                              : w.skip(step, "the group home did not open");
}

// The finder from the home's "may like" row (its last), then the search from the
// home's magnifier: the hot groups, and the groups found for a name.
void findAndSearchSteps(std::vector<ShotStep>& steps) {
  steps.push_back({"group-find", ShotStep::kSignedIn,
                   [](ShotsWalk& w) {
                     auto page = top<ZATeamHomePageViewController>(w);
                     if (!page) return w.skip("group-find", "no group home on top");
                     auto& table = page->homeTableView();
                     int rows = page->numberOfRows(table, 0);
                     if (rows == 0) return w.skip("group-find", "the group home has no rows");
                     page->didSelectRow(table, ui::IndexPath::forRow(rows - 1, 0));
                     settleRequests(w);
                     auto stack = home(w);
                     return stack->currentWidget() &&
                                    stack->currentWidget()->uuid() == "ZATeamFindViewController"
                                ? ShotStep::kShoot
                                : w.skip("group-find", "the finder did not open");
                   },
                   backHome});
  steps.push_back(fromHome("group-search", &ZATeamHomePageViewController::searchButtonPressed,
                           "ZATeamSearchViewController"));
  steps.push_back({"group-search-results", ShotStep::kSignedIn,
                   [](ShotsWalk& w) {
                     auto page = top<ZATeamHomePageViewController>(w);
                     if (!page) return w.skip("group-search-results", "no group home on top");
                     page->searchButtonPressed();
                     settleRequests(w);
                     auto search = top<ZATeamSearchViewController>(w);
                     if (!search) return w.skip("group-search-results", "the search did not open");
                     auto& field = search->searchBar().inputTextFiled();
                     // Typed, then the return key.
                     field.becomeFirstResponder();
                     field.setText("火锅");
                     search->searchBar().textFieldShouldReturn(field);
                     field.resignFirstResponder();
                     settleRequests(w);
                     return ShotStep::kShoot;
                   },
                   backHome});
}

}  // namespace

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
                     auto page = top<ZATeamHomePageViewController>(w);
                     if (!page) return w.skip("group-category", "no group home on top");
                     page->didSelectRow(page->homeTableView(), ui::IndexPath::forRow(0, 0));
                     settleRequests(w);
                     return ShotStep::kShoot;
                   },
                   backHome});
  // A group's card, opened as the group page opens it, with the first of its members.
  steps.push_back(ShotStep::push("group-info", "ZATeamDetailInfoViewController",
                                 base::Dictionary::make({{"gid", kAdminGroup}, {"notice", ""}})));
  steps.push_back({"group-members", ShotStep::kSignedIn, [](ShotsWalk& w) {
                     auto info = top<ZATeamDetailInfoViewController>(w);
                     if (!info) return w.skip("group-members", "no info page on top");
                     settleRequests(w);
                     info->didSelectRow(
                         info->infoTableView(),
                         ui::IndexPath::forRow(0, info->numberOfSections(info->infoTableView()) - 1));
                     settleRequests(w);
                     return ShotStep::kShoot;
                   }});
  steps.push_back({"group-notice-editor", ShotStep::kSignedIn,
                   [](ShotsWalk& w) {
                     auto stack = home(w);
                     if (stack->currentWidget()) stack->popWidget(stack->currentWidget().get(), false);
                     w.settle();
                     auto info = top<ZATeamDetailInfoViewController>(w);
                     if (!info) return w.skip("group-notice-editor", "no info page on top");
                     info->editNoticePressed();
                     w.settle();
                     return ShotStep::kShoot;
                   },
                   [](ShotsWalk& w) {
                     if (auto centre = w.shell().containerControllr()) centre->dismissViewController(false);
                     backHome(w);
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
                     backHome(w);
                     setFirst("1");
                     return openHome(w, "group-welcome");
                   },
                   [](ShotsWalk& w) {
                     setFirst("0");
                     openHome(w, "group-welcome");
                   }});
  return steps;
}

}  // namespace group_shots
