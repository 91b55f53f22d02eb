#include "app/FeedShots.h"

#include <functional>

#include "app/ZAMotionWindow.h"
#include "app/ZEAppDelegate.h"
#include "core/ZEEngine.h"
#include "feed/DynamicViewController.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZASpecialWordAnimate.h"
#include "frame/ZENavigationController.h"
#include "layout/UniviewProtocols.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/TableViewCell.h"

namespace feed_shots {

namespace {

void collect(ui::View& view, std::vector<ui::View*>& out) {
  if (dynamic_cast<UniviewParamClickable*>(&view) && !view.isHidden()) out.push_back(&view);
  for (const auto& sub : view.subviews()) collect(*sub, out);
}

// A visible feed picture whole on screen whose tap has the touch code.
ui::View* tappablePicture(ui::TableView& table, int touchType) {
  std::vector<ui::View*> pictures;
  for (const auto& cell : table.visibleCells()) collect(*cell, pictures);
  for (auto* picture : pictures) {
    const base::Value& param = dynamic_cast<UniviewParamClickable*>(picture)->param();
    if (!param.isDictionary() || param.dictionaryValue()->get("touch_type").intValue() != touchType) continue;
    gfx::Rect r = picture->convertRectTo(picture->bounds(), nullptr);
    if (r.y() >= 80 && r.y() + r.height() <= 460) return picture;
  }
  return nullptr;
}

// A finger drags the feed up by `distance` points and lets go at `speed` points a
// second; the walk waits until the feed has come to rest, as a user does before the
// next flick (the feed throws itself to its end on a second flick that follows the
// first within a moment).
void flick(ShotsWalk& w, ui::TableView& table, double distance, double speed) {
  table.flingBy({0, -distance}, {0, -speed});
  ShotsWalk::waitUntil([&table] { return !table.isDecelerating(); }, 30);
  w.settle();
}

// What the tap opened: the window's top view.
std::weak_ptr<ui::View> gOpened;

ShotStep::Outcome scrolled(ShotsWalk& w) {
  auto screen = mainTop<DynamicViewController>(w);
  if (!screen || !screen->tableView()) return w.skip("home-scrolled", "the feed screen is not on top");
  w.restAtCentre();
  flick(w, *screen->tableView(), 260, 520);
  return ShotStep::kShoot;
}

ShotStep::Outcome viewer(ShotsWalk& w) {
  auto screen = mainTop<DynamicViewController>(w);
  if (!screen || !screen->tableView()) return w.skip("home-picture-viewer", "the feed screen is not on top");
  auto& table = *screen->tableView();
  ui::View* picture = nullptr;
  // A settle can end before a busy machine has answered the next page that a flick
  // asked for, or downloaded the pictures on screen: the walk waits for those (the
  // limit only guards against a server that never answers).
  auto answered = [&w] {
    auto quiet = [] { return !ShotsWalk::requestsOut() && ui::ImageDownloader::shared().loadCount() == 0; };
    if (quiet()) return;
    base::RunLoop::main().runUntil(quiet, 60);
    w.settle();
  };
  answered();
  // A group topic's picture opens the paging viewer with a photo. Each flick moves the
  // feed about 177 points (170 dragged, the rest thrown), less than the 199 points in
  // which a 181-point picture is whole between y 80 and 460, so none is passed over, until
  // one shows or the feed ends (a flick moved nothing and brought no page).
  gfx::Point lastOffset{-1, -1};
  double lastHeight = -1;
  for (int flicks = 0;
       flicks < 200 && !(picture = tappablePicture(table, ZAFeedModel2UI::kTouchGroupPicture)); ++flicks) {
    if (table.contentOffset() == lastOffset && table.contentSize().height == lastHeight) break;
    lastOffset = table.contentOffset();
    lastHeight = table.contentSize().height;
    flick(w, table, 170, 20);
    answered();
  }
  if (!picture) picture = tappablePicture(table, ZAFeedModel2UI::kTouchNewAvatar);
  auto& window = *w.shell().window();
  if (!picture || !window.tapView(*picture)) return w.skip("home-picture-viewer", "no feed picture to tap");
  w.settle();
  // The viewer stands in a window of its own, the key one while it is up.
  auto shown = ui::Application::shared().keyWindowRef();
  if (shown && shown.get() != &window && !shown->subviews().empty()) gOpened = shown->subviews().back();
  return ShotStep::kShoot;
}

// A tap closes either viewer.
void closeViewer(ShotsWalk& w) {
  if (auto open = gOpened.lock())
    if (auto* window = open->window()) window->tapView(*open);
  w.settle();
}

ShotStep::Outcome snowfall(ShotsWalk& w) {
  auto screen = mainTop<DynamicViewController>(w);
  if (!screen) return w.skip("home-snowfall", "the feed screen is not on top");
  screen->tableView()->setContentOffset({0, 0});
  w.settle();
  // A record saying it snows, as the topic page passes it on after posting.
  auto& animate = ZASpecialWordAnimate::sharedInstance();
  animate.showAnimateView(screen->view(), "今天下雪了，好美", 1.0);
  // Caught while the flakes fall: the walk would wait for the snow to end.
  w.wait(3.3);
  w.shoot("home-snowfall");
  animate.removeAllAnimation();
  return ShotStep::kSkip;
}

}  // namespace

std::vector<ShotStep> steps() {
  return {
      {"home-scrolled", ShotStep::kSignedIn, scrolled},
      {"home-picture-viewer", ShotStep::kSignedIn, viewer, closeViewer, nullptr, "ZAPictureDetailView"},
      {"", ShotStep::kSignedIn, snowfall},
  };
}

}  // namespace feed_shots
