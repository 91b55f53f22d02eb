/*
 * Builds the ordered steps that lead the app through its games, its square pages and its horoscope
 * so that pictures can be taken. A step function does what a tap would do, waits on the main loop
 * for a sign that the page is there, then answers kShoot, or skips with a reason. State passes
 * from step to step through the main and square navigation stacks: one step leaves a page on top
 * and the next looks it up again by type, so the order of the list matters. The close functions
 * take down sheets, alerts and presented pages that would cover later screens.
 */
#include "app/SquareShots.h"

#include "app/ZEAppDelegate.h"
#include "core/ZAConfigs.h"
#include "frame/ZENavigationController.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "square/TopicFeedViewController.h"
#include "square/ZAAppListViewController.h"
#include "square/ZAEnjoyLifeViewController.h"
#include "square/ZAHotTopicsViewController.h"
#include "square/ZAPKActivityController.h"
#include "square/ZASquareViewController.h"
#include "square/ZASquareWebViewController.h"
#include "square/ZATopicFinalViewController.h"
#include "square/ZAWebVideoViewController.h"
#include "square/ZAWebViewController.h"
#include "square/ZEFortuneController.h"

namespace square_shots {

namespace {

// A bound, not a pause: each wait ends when its page is there, and a loaded machine
// may take long to get there.
constexpr double kPageWait = 60;

// A null stack gives null, so callers need one test for both a missing stack and a missing page.
template <class T>
std::shared_ptr<T> topOf(const std::shared_ptr<ZENavigationController>& stack) {
  return stack ? stack->currentWidget<T>() : nullptr;
}

// The id goes into the script as it is, so it must hold no quote or backslash. The script's result
// is dropped: a caller learns that the click worked by waiting for its effect, such as the score
// alert.
void click(ui::WebView& web, const char* id) {
  web.stringByEvaluatingJavaScriptFromString(std::string("document.getElementById('") + id + "').click()");
}

// Needs the game list that the menu row step before it opens. The browser it leaves on the main
// stack is the one the share sheet, score and ranking steps work on.
ShotStep::Outcome gameFromTheList(ShotsWalk& w) {
  auto list = mainTop<ZAAppListViewController>(w);
  if (!list) return w.skip("game-page", "the game list is not on top");
  list->didSelectRow(list->tableView(), ui::IndexPath::forRow(0, 0));
  w.settle();
  auto page = mainTop<ZAWebViewController>(w);
  if (!page || !page->webView()) return w.skip("game-page", "the browser did not open");
  if (!ShotsWalk::webPageShown(*page->webView())) return w.skip("game-page", "the game page did not load");
  w.settle();
  return ShotStep::kShoot;
}

// The page keeps the sheet it opens, and closeSheet finds it again through the page, so the
// browser must stay on top between the two.
ShotStep::Outcome shareSheet(ShotsWalk& w) {
  auto page = mainTop<ZAWebViewController>(w);
  if (!page) return w.skip("game-share-sheet", "no browser on top");
  page->shareButtonPressed();
  w.settle();
  return ShotStep::kShoot;
}

// Dismissing with the cancel button's own index ends the sheet without choosing a place to share
// to.
void closeSheet(ShotsWalk& w) {
  if (auto page = mainTop<ZAWebViewController>(w); page && page->shareSheet())
    page->shareSheet()->dismissWithClickedButtonIndex(page->shareSheet()->cancelButtonIndex(), false);
}

// Plays the game through its page: three clicks on "harvest", then one on "submit". The alert
// comes back from the page in its own time, so the wait is for the alert itself. That wait may
// also end at its bound, which is why the alert is tested once more before the picture.
ShotStep::Outcome scoreAlert(ShotsWalk& w) {
  auto page = mainTop<ZAWebViewController>(w);
  if (!page || !page->webView()) return w.skip("game-score", "no browser on top");
  click(*page->webView(), "harvest");
  click(*page->webView(), "harvest");
  click(*page->webView(), "harvest");
  click(*page->webView(), "submit");
  base::RunLoop::main().runUntil([&] { return page->scoreAlert() != nullptr; }, kPageWait);
  w.settle();
  if (!page->scoreAlert()) return w.skip("game-score", "no score alert");
  return ShotStep::kShoot;
}

// No button has the index -1, so the alert goes away without one being chosen.
void closeAlert(ShotsWalk& w) {
  if (auto page = mainTop<ZAWebViewController>(w); page && page->scoreAlert())
    page->scoreAlert()->dismissWithClickedButtonIndex(-1, false);
}

// Recognises the ranking by its uuid string instead of a cast, so its class need not be known
// here.
ShotStep::Outcome ranking(ShotsWalk& w) {
  auto page = mainTop<ZAWebViewController>(w);
  if (!page) return w.skip("game-ranking", "no browser on top");
  page->gotoRankingList();
  w.settle();
  auto stack = w.shell().mainNavigationController();
  if (!stack->currentWidget() || stack->currentWidget()->uuid() != "ZARankingListViewController")
    return w.skip("game-ranking", "the ranking did not open");
  return ShotStep::kShoot;
}

// Row 2 counts from 0, so this opens the third entry of the list left by the enjoy-life step. The
// new page joins the square's stack, not the main one, and is looked up there.
ShotStep::Outcome squareWebPage(ShotsWalk& w) {
  auto stack = w.shell().squareNavigationController();
  auto life = topOf<ZAEnjoyLifeViewController>(stack);
  if (!life) return w.skip("square-web-page", "the enjoy-life list is not on top");
  life->didSelectRow(life->appListTableView(), ui::IndexPath::forRow(2, 0));
  w.settle();
  auto page = topOf<ZASquareWebViewController>(stack);
  if (!page || !page->squareWebView()) return w.skip("square-web-page", "the square web page did not open");
  ShotsWalk::webPageShown(*page->squareWebView());
  w.settle();
  return ShotStep::kShoot;
}

// Returns to the centre first, since the step before left a page of the square open. The browser
// is then pushed on the main stack by class name and stays there for videoPage; closeVideo pops
// it.
ShotStep::Outcome linksPage(ShotsWalk& w) {
  w.restAtCentre();
  auto& stack = *w.shell().mainNavigationController();
  std::string host = ZAConfigs::sharedInstance().webHostStr();
  stack.pushWidget(
      stack.currentWidget().get(), "ZAWebViewController",
      base::Value(base::Dictionary::make(
          {{"webTitle", ""}, {"webUrl", host + "/web/links.html"}, {"zoom", true}, {"autoTitle", true}})),
      false);
  w.settle();
  auto page = mainTop<ZAWebViewController>(w);
  if (!page || !page->webView() || !ShotsWalk::webPageShown(*page->webView()))
    return w.skip("web-links", "the links page did not open");
  w.settle();
  return ShotStep::kShoot;
}

// The video page is presented by the container instead of being pushed on a stack, so the wait
// watches the presented controller. If nothing is presented in time, or something of another type
// is, the cast gives null and the step skips.
ShotStep::Outcome videoPage(ShotsWalk& w) {
  auto page = mainTop<ZAWebViewController>(w);
  if (!page || !page->webView()) return w.skip("video-page", "no browser on top");
  click(*page->webView(), "video");
  auto container = w.shell().containerControllr();
  base::RunLoop::main().runUntil([&] { return container->presentedViewController() != nullptr; }, kPageWait);
  auto video = std::dynamic_pointer_cast<ZAWebVideoViewController>(container->presentedViewController());
  if (!video) return w.skip("video-page", "the video page did not open");
  // Being presented is not enough for a picture: the video's web view may still be hidden at that
  // point.
  base::RunLoop::main().runUntil([&] { return !video->webView()->isHidden(); }, kPageWait);
  w.settle();
  return ShotStep::kShoot;
}

// Undoes two steps. The video page goes first and is given time to leave, then the browser pushed
// by linksPage is popped from beneath it.
void closeVideo(ShotsWalk& w) {
  if (auto video = std::dynamic_pointer_cast<ZAWebVideoViewController>(
          w.shell().containerControllr()->presentedViewController()))
    video->backAction();
  w.settle();
  if (mainTop<ZAWebViewController>(w)) w.popMainScreen();
}

// ---- The square panel and its topic pages ----

std::shared_ptr<ZASquareViewController> squarePanel(ShotsWalk& w) {
  return std::dynamic_pointer_cast<ZASquareViewController>(w.shell().rightPanelController());
}

// The user has backed out of the square's pages before using the panel again (the
// walk's earlier pages may still be on its stack): the stack is empty.
void backOutOfSquarePages(ShotsWalk& w) {
  w.restAtCentre();
  auto stack = w.shell().squareNavigationController();
  // The count is read once, so the loop makes a fixed number of pops: with three pages, n runs 3,
  // 2, 1. A pop that took no effect could not keep it running forever. Settling after each one
  // lets the next currentWidget() see the new top.
  for (int n = stack->getControllerStackCount(); n > 0; --n) {
    stack->popWidget(stack->currentWidget().get(), false);
    w.settle();
  }
}

// The panel is looked for before anything is changed, so a skip leaves the screens as they were.
ShotStep::Outcome openPanel(ShotsWalk& w) {
  if (!squarePanel(w)) return w.skip("square-panel", "no square panel");
  backOutOfSquarePages(w);
  w.shell().showRightPanelAnimated(false);
  w.settle();
  return ShotStep::kShoot;
}

// Taps a button of the square, as the user does with the panel open, and waits
// until the page on the square's stack has its first answer.
template <class Page>
ShotStep::Outcome fromPanel(ShotsWalk& w, const char* step, int button,
                            const std::function<bool(Page&)>& ready) {
  // Page is the type the button is expected to open, and ready tells when that page has its
  // content. There are two waits since the page arrives on the stack first and its answer later.
  auto panel = squarePanel(w);
  if (!panel) return w.skip(step, "no square panel");
  backOutOfSquarePages(w);
  w.shell().showRightPanelAnimated(false);
  w.settle();
  panel->squareButtonPressed(button);
  // The page joins the square's stack as the cover slides in: wait for it there.
  auto stack = w.shell().squareNavigationController();
  base::RunLoop::main().runUntil([&] { return topOf<Page>(stack) != nullptr; }, kPageWait);
  auto page = topOf<Page>(stack);
  if (!page) return w.skip(step, "the page did not open");
  base::RunLoop::main().runUntil([&] { return ready(*page); }, kPageWait);
  w.settle();
  // The wait may have ended at its bound, and settling may have changed the page, so ready is
  // asked again before a picture is allowed.
  if (!ready(*page)) return w.skip(step, "the page has no answer");
  return ShotStep::kShoot;
}

// A single row does not count as an answer: 1 row keeps waiting, 2 rows are enough. The list stays
// on the square's stack for topicPage.
ShotStep::Outcome latestTopics(ShotsWalk& w) {
  return fromPanel<ZAHotTopicsViewController>(w, "latest-topics", 2, [](ZAHotTopicsViewController& list) {
    return list.topicsTableView().numberOfRows(0) > 1;
  });
}

// Both halves are needed: a page with items but a request still out could change under the
// picture. Taking the base class lets the topic page and the hot forwards share the test.
bool feedShown(FeedItemsViewController& page) {
  return page.feedItems().count() > 0 && !ShotsWalk::requestsOut();
}

// Opens the first row of the list that latestTopics left on top. Besides the items it waits for
// the table's header view, which is tested on its own.
ShotStep::Outcome topicPage(ShotsWalk& w) {
  auto stack = w.shell().squareNavigationController();
  auto list = topOf<ZAHotTopicsViewController>(stack);
  if (!list) return w.skip("topic-page", "the latest topics are not on top");
  list->didSelectRow(list->topicsTableView(), ui::IndexPath::forRow(0, 0));
  w.settle();
  auto page = topOf<ZATopicFinalViewController>(stack);
  if (!page) return w.skip("topic-page", "the topic page did not open");
  base::RunLoop::main().runUntil([&] { return feedShown(*page) && page->tableView()->tableHeaderView(); },
                                 kPageWait);
  w.settle();
  return ShotStep::kShoot;
}

// feedShown fits as the ready test because a TopicFeedViewController converts to its base. The
// topic page of the step before is popped by fromPanel.
ShotStep::Outcome hotForwards(ShotsWalk& w) {
  return fromPanel<TopicFeedViewController>(w, "hot-forwards", 1, feedShown);
}

ShotStep::Outcome debate(ShotsWalk& w) {
  // A topic that the lookup names a debate opens this page with its id.
  backOutOfSquarePages(w);
  // Pushed directly with a fixed topic id, so this step needs neither the panel nor a topic list.
  // The page stays on top for debateVote.
  w.shell().pushCoverWidget("ZAPKActivityController",
                            base::Value(base::Dictionary::make({{"topicid", "301"}, {"topic", "红蓝大战"}})),
                            false);
  auto page = topOf<ZAPKActivityController>(w.shell().squareNavigationController());
  if (!page) return w.skip("debate", "the debate did not open");
  base::RunLoop::main().runUntil(
      [&] { return !page->recordRandomArray().empty() && !ShotsWalk::requestsOut(); }, kPageWait);
  w.settle();
  return ShotStep::kShoot;
}

// Votes for the red side on the debate left open before. The topic view coming out of hiding is
// taken as proof of the vote; if it is still hidden after the wait, the step skips.
ShotStep::Outcome debateVote(ShotsWalk& w) {
  auto page = topOf<ZAPKActivityController>(w.shell().squareNavigationController());
  if (!page) return w.skip("debate-vote", "no debate on top");
  page->supportRedClick();
  base::RunLoop::main().runUntil([&] { return !page->topicview()->isHidden(); }, kPageWait);
  w.settle();
  if (page->topicview()->isHidden()) return w.skip("debate-vote", "the vote was not taken");
  return ShotStep::kShoot;
}

void closeDebateComposer(ShotsWalk& w) {
  if (auto page = topOf<ZAPKActivityController>(w.shell().squareNavigationController())) page->closeMessage();
}

// ---- The horoscope ----

std::shared_ptr<ZEFortuneController> fortunePage(ShotsWalk& w) { return mainTop<ZEFortuneController>(w); }

// Clears the push offer, picks a sign if the dial is up, then waits for today's fortune. The
// picture needs both the data and the dial gone.
ShotStep::Outcome fortuneChosen(ShotsWalk& w) {
  auto page = fortunePage(w);
  if (!page) return w.skip("fortune-today", "the horoscope is not on top");
  // The page can still hold an alert that has left the screen, so its superview tells whether
  // there is one to dismiss.
  if (auto alert = page->pushAlert(); alert && alert->superview())
    alert->dismissWithClickedButtonIndex(0, false);
  if (page->dialShown()) {
    // The dial is turned before the button is pressed, so that the press finds the sign at index 4
    // selected.
    page->roundButton()->rotateToIndex(4);
    page->onShareButtonClicked();
  }
  base::RunLoop::main().runUntil([&] { return page->dataToday().isDictionary(); }, kPageWait);
  w.settle();
  if (!page->dataToday().isDictionary() || page->dialShown())
    return w.skip("fortune-today", "no fortune came");
  return ShotStep::kShoot;
}

// The switch button is pressed once, from the page fortuneChosen left. The week's data is separate
// from today's and gets its own wait.
ShotStep::Outcome fortuneWeek(ShotsWalk& w) {
  auto page = fortunePage(w);
  if (!page) return w.skip("fortune-week", "the horoscope is not on top");
  page->onSwitchButtonClicked();
  base::RunLoop::main().runUntil([&] { return page->dataWeek().isDictionary(); }, kPageWait);
  w.settle();
  if (!page->dataWeek().isDictionary()) return w.skip("fortune-week", "no fortune came");
  return ShotStep::kShoot;
}

// The dial is a state of the same page, so there is no data to wait for: settling and then asking
// dialShown() is enough.
ShotStep::Outcome fortuneDial(ShotsWalk& w) {
  auto page = fortunePage(w);
  if (!page) return w.skip("fortune-dial-again", "the horoscope is not on top");
  page->onConstellationButtonClicked();
  w.settle();
  return page->dialShown() ? ShotStep::kShoot : w.skip("fortune-dial-again", "the dial did not turn up");
}

}  // namespace

// Does nothing when the horoscope is not on top or its offer is off the screen, so it can be
// called at any time after that picture.
void closeFortuneOffer(ShotsWalk& w) {
  if (auto page = fortunePage(w); page && page->pushAlert() && page->pushAlert()->superview())
    page->pushAlert()->dismissWithClickedButtonIndex(page->pushAlert()->cancelButtonIndex(), false);
}

// Where a fourth member is given, it is the step's cleanup. Keep dependent steps together:
// game-page before its sheet, score and ranking, enjoy-life before square-web-page, web-links
// before video-page, latest-topics before topic-page, debate before debate-vote. A step moved away
// from its opener finds another page on top and skips.
std::vector<ShotStep> steps() {
  return {
      ShotStep::menuRow("", 7),
      {"game-page", ShotStep::kSignedIn, gameFromTheList},
      {"game-share-sheet", ShotStep::kSignedIn, shareSheet, closeSheet},
      {"game-score", ShotStep::kSignedIn, scoreAlert, closeAlert},
      {"game-ranking", ShotStep::kSignedIn, ranking},
      ShotStep::cover("recommended-apps", "ZARecommendAppViewController"),
      ShotStep::cover("enjoy-life", "ZAEnjoyLifeViewController"),
      {"square-web-page", ShotStep::kSignedIn, squareWebPage},
      {"web-links", ShotStep::kSignedIn, linksPage},
      {"video-page", ShotStep::kSignedIn, videoPage, closeVideo},
      {"square-panel", ShotStep::kSignedIn, openPanel},
      {"latest-topics", ShotStep::kSignedIn, latestTopics},
      {"topic-page", ShotStep::kSignedIn, topicPage},
      {"hot-forwards", ShotStep::kSignedIn, hotForwards},
      {"debate", ShotStep::kSignedIn, debate},
      {"debate-vote", ShotStep::kSignedIn, debateVote, closeDebateComposer},
      // The horoscope after the menu's first visit chose a sign on the dial.
      ShotStep::menuRow("", 4),
      {"fortune-today", ShotStep::kSignedIn, fortuneChosen},
      {"fortune-week", ShotStep::kSignedIn, fortuneWeek},
      {"fortune-dial-again", ShotStep::kSignedIn, fortuneDial},
  };
}

}  // namespace square_shots
