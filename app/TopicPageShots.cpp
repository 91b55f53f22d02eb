/*
 * Opens a group topic from the home feed and works through its collectors, share panel and reply
 * input for pictures. The steps share one page, left on top of the main stack by the first; each
 * later one looks it up again and skips if it is gone. The last step's cleanup closes the input
 * and pops the page.
 */
#include "app/TopicPageShots.h"

#include <string>

#include "app/ZEAppDelegate.h"
#include "core/FeedKind.h"
#include "core/ZAConfigs.h"
#include "feed/DynamicViewController.h"
#include "frame/ZENavigationController.h"
#include "groups/ZATeamRepasteViewController.h"
#include "platform/base/RunLoop.h"
#include "platform/base/StringNumber.h"

namespace topic_page_shots {

namespace {

constexpr const char* kPage = "ZATeamRepasteViewController";

// The first group topic of the home feed, tapped as a user taps its row.
ShotStep::Outcome openFromFeed(ShotsWalk& w) {
  // The name is needed for the feed tap and for the skip, and must match the entry in steps().
  const std::string step = "group-topic";
  w.restAtCentre();
  // Items of the group kind with the type name "addgroup" are passed over.
  auto tapped = w.tapFeedItem(step, "group topic", [](const ZEJson& item) {
    return feedKindOf(item) == FeedKind::kGroup && item.getStringForKey("ntypename") != "addgroup";
  });
  if (tapped != ShotStep::kShoot) return tapped;
  w.settleRequests();
  return mainTop<ZATeamRepasteViewController>(w) ? ShotStep::kShoot
                                                 : w.skip(step, std::string(kPage) + " did not open");
}

// The tap is a plain function pointer, so the lambdas given to it cannot capture anything.
ShotStep::Outcome onPage(ShotsWalk& w, const std::string& step, void (*tap)(ZATeamRepasteViewController&)) {
  auto p = mainTop<ZATeamRepasteViewController>(w);
  if (!p) return w.skip(step, "no topic page on top");
  tap(*p);
  w.settle();
  return ShotStep::kShoot;
}

// Closes the input before popping its page. The input bar may be null, and settling happens even
// if the page has already gone.
void back(ShotsWalk& w) {
  if (auto p = mainTop<ZATeamRepasteViewController>(w)) {
    if (auto* bar = p->inputBar()) p->commentInputViewClickOut(*bar);
    w.shell().mainNavigationController()->popWidget(p.get(), false);
  }
  w.settle();
}

}  // namespace

std::vector<ShotStep> steps() {
  return {
      {"group-topic", ShotStep::kSignedIn, openFromFeed},
      {"group-topic-collectors", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         return onPage(w, "group-topic-collectors",
                       [](ZATeamRepasteViewController& p) { p.favButtonPressed(); });
       }},
      // The share panel over the page, opened by the input bar's share button.
      {"group-topic-share", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         return onPage(w, "group-topic-share",
                       [](ZATeamRepasteViewController& p) { p.shareButtonPressed(); });
       },
       [](ShotsWalk& w) {
         if (auto p = mainTop<ZATeamRepasteViewController>(w)) p->hideSharePanel();
         w.settle();
       }},
      // Back on the comments, the reply button of the first comment opens the input.
      {"group-topic-reply", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         return onPage(w, "group-topic-reply", [](ZATeamRepasteViewController& p) {
           // Going back to the comments comes first, and the loop runs until idle so that row 0 is
           // there before its reply button is pressed.
           p.commentButtonPressed();
           base::RunLoop::main().runUntilIdle();
           p._cellReplyButtonPressed(0);
         });
       }},
      // The reply sent: it stands indented under the comment it answers.
      {"group-topic-replied", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // A reply target exists once the step before has pressed a reply button; without one the
         // text would not be a reply.
         auto p = mainTop<ZATeamRepasteViewController>(w);
         if (!p || !p->inputBar() || !p->replyTarget())
           return w.skip("group-topic-replied", "no reply under way");
         p->commentInputViewCommitString(*p->inputBar(), "说得对，我也这么觉得");
         w.settleRequests();
         return ShotStep::kShoot;
       },
       back},
  };
}

}  // namespace topic_page_shots
