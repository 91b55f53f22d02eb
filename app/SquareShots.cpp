#include "app/SquareShots.h"

#include "app/ZEAppDelegate.h"
#include "core/ZAConfigs.h"
#include "frame/ZENavigationController.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "square/ZAAppListViewController.h"
#include "square/ZAEnjoyLifeViewController.h"
#include "square/ZASquareWebViewController.h"
#include "square/ZAWebVideoViewController.h"
#include "square/ZAWebViewController.h"

namespace square_shots {

namespace {

constexpr double kPageWait = 20;

template <class T>
std::shared_ptr<T> topOf(const std::shared_ptr<ZENavigationController>& stack) {
  return stack ? std::dynamic_pointer_cast<T>(stack->currentWidget()) : nullptr;
}

std::shared_ptr<ZAWebViewController> browser(ShotsWalk& w) {
  return topOf<ZAWebViewController>(w.shell().mainNavigationController());
}

// Waits for the page to be shown whole: loaded, and a picture of it drawn.
bool pageShown(ui::WebView& web) {
  auto& loop = base::RunLoop::main();
  bool loaded = loop.runUntil(
      [&] {
        return !web.isLoading() && web.requestURL().starts_with("http") &&
               web.stringByEvaluatingJavaScriptFromString("document.readyState") == "complete";
      },
      kPageWait);
  // A picture of the finished page, and a moment for the next.
  std::uint64_t frames = web.frameCount();
  loop.runUntil([&] { return web.frameCount() > frames; }, 5);
  frames = web.frameCount();
  loop.runUntil([&] { return web.frameCount() > frames; }, 1);
  return loaded;
}

void click(ui::WebView& web, const char* id) {
  web.stringByEvaluatingJavaScriptFromString(std::string("document.getElementById('") + id + "').click()");
}

ShotStep::Outcome gameFromTheList(ShotsWalk& w) {
  auto list = topOf<ZAAppListViewController>(w.shell().mainNavigationController());
  if (!list) return w.skip("game-page", "the game list is not on top");
  list->didSelectRow(list->tableView(), ui::IndexPath::forRow(0, 0));
  w.settle();
  auto page = browser(w);
  if (!page || !page->webView()) return w.skip("game-page", "the browser did not open");
  if (!pageShown(*page->webView())) return w.skip("game-page", "the game page did not load");
  w.settle();
  return ShotStep::kShoot;
}

ShotStep::Outcome shareSheet(ShotsWalk& w) {
  auto page = browser(w);
  if (!page) return w.skip("game-share-sheet", "no browser on top");
  page->shareButtonPressed();
  w.settle();
  return ShotStep::kShoot;
}

void closeSheet(ShotsWalk& w) {
  if (auto page = browser(w); page && page->shareSheet())
    page->shareSheet()->dismissWithClickedButtonIndex(page->shareSheet()->cancelButtonIndex(), false);
}

ShotStep::Outcome scoreAlert(ShotsWalk& w) {
  auto page = browser(w);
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

void closeAlert(ShotsWalk& w) {
  if (auto page = browser(w); page && page->scoreAlert())
    page->scoreAlert()->dismissWithClickedButtonIndex(-1, false);
}

ShotStep::Outcome ranking(ShotsWalk& w) {
  auto page = browser(w);
  if (!page) return w.skip("game-ranking", "no browser on top");
  page->gotoRankingList();
  w.settle();
  auto stack = w.shell().mainNavigationController();
  if (!stack->currentWidget() || stack->currentWidget()->uuid() != "ZARankingListViewController")
    return w.skip("game-ranking", "the ranking did not open");
  return ShotStep::kShoot;
}

ShotStep::Outcome squareWebPage(ShotsWalk& w) {
  auto stack = w.shell().squareNavigationController();
  auto life = topOf<ZAEnjoyLifeViewController>(stack);
  if (!life) return w.skip("square-web-page", "the enjoy-life list is not on top");
  life->didSelectRow(life->appListTableView(), ui::IndexPath::forRow(2, 0));
  w.settle();
  auto page = topOf<ZASquareWebViewController>(stack);
  if (!page || !page->squareWebView()) return w.skip("square-web-page", "the square web page did not open");
  pageShown(*page->squareWebView());
  w.settle();
  return ShotStep::kShoot;
}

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
  auto page = browser(w);
  if (!page || !page->webView() || !pageShown(*page->webView()))
    return w.skip("web-links", "the links page did not open");
  w.settle();
  return ShotStep::kShoot;
}

ShotStep::Outcome videoPage(ShotsWalk& w) {
  auto page = browser(w);
  if (!page || !page->webView()) return w.skip("video-page", "no browser on top");
  click(*page->webView(), "video");
  auto container = w.shell().containerControllr();
  base::RunLoop::main().runUntil([&] { return container->presentedViewController() != nullptr; }, kPageWait);
  auto video = std::dynamic_pointer_cast<ZAWebVideoViewController>(container->presentedViewController());
  if (!video) return w.skip("video-page", "the video page did not open");
  base::RunLoop::main().runUntil([&] { return !video->webView()->isHidden(); }, kPageWait);
  w.settle();
  return ShotStep::kShoot;
}

void closeVideo(ShotsWalk& w) {
  if (auto video = std::dynamic_pointer_cast<ZAWebVideoViewController>(
          w.shell().containerControllr()->presentedViewController()))
    video->backAction();
  w.settle();
  auto stack = w.shell().mainNavigationController();
  if (browser(w)) stack->popWidget(stack->currentWidget().get(), false);
}

}  // namespace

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
  };
}

}  // namespace square_shots
