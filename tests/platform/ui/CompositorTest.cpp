#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <tuple>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewChanges.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace ui {
namespace {

TEST(DirtyRegion, MergesWhatOverlapsAndKeepsApartWhatDoesNot) {
  struct Case {
    const char* what;
    std::vector<gfx::Rect> added;
    std::vector<gfx::Rect> expected;
  };
  const Case cases[] = {
      {"an empty rectangle adds nothing", {{10, 10, 0, 20}, {5, 5, 10, -0.0}}, {}},
      {"a rectangle inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
      {"one that swallows those before it",
       {{10, 10, 20, 20}, {50, 50, 5, 5}, {0, 0, 100, 100}},
       {{0, 0, 100, 100}}},
      {"the old and new place of a row moved down a little",
       {{0, 100, 320, 44}, {0, 110, 320, 44}},
       {{0, 100, 320, 54}}},
      {"side by side, touching", {{0, 0, 50, 50}, {50, 0, 50, 50}}, {{0, 0, 100, 50}}},
      {"two corners far apart stay two",
       {{0, 0, 10, 10}, {300, 400, 10, 10}},
       {{0, 0, 10, 10}, {300, 400, 10, 10}}},
      {"a cross is not filled in",
       {{0, 40, 100, 20}, {40, 0, 20, 100}},
       {{0, 40, 100, 20}, {40, 0, 20, 100}}},
      {"a merge that then reaches a third",
       {{0, 0, 10, 10}, {20, 0, 10, 10}, {5, 0, 20, 10}},
       {{0, 0, 30, 10}}},
  };
  for (const auto& c : cases) {
    DirtyRegion region;
    for (const auto& r : c.added) region.add(r);
    EXPECT_EQ(region.rects(), c.expected) << c.what;
  }
}

TEST(DirtyRegion, ManySmallChangesAreJoinedIntoAFewRectangles) {
  DirtyRegion region;
  for (int i = 0; i < 40; ++i) region.add({double(i % 8) * 40, double(i / 8) * 90, 4, 4});
  EXPECT_LE(region.rects().size(), DirtyRegion::kMaxRects);
  // Every small change still lies inside the region.
  for (int i = 0; i < 40; ++i)
    EXPECT_TRUE(region.intersects({double(i % 8) * 40 + 1, double(i / 8) * 90 + 1, 1, 1}));
  EXPECT_EQ(region.bounds(), gfx::Rect(0, 0, 284, 364));

  // Aligned to whole pixels at scale 2 and cut to the window.
  DirtyRegion edge;
  edge.add({10.3, 10.3, 0.1, 0.1});
  edge.add({310, 470, 40, 40});
  edge.alignTo(2, {0, 0, 320, 480});
  EXPECT_EQ(edge.rects(), (std::vector<gfx::Rect>{{10, 10, 0.5, 0.5}, {310, 470, 10, 10}}));
}

// A view that counts how often it is drawn.
class Counted : public View {
 public:
  using View::View;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override {
    ++draws;
    canvas.fillRect({rect.x() + 4, rect.y() + 4, 20, 10}, gfx::Color::rgba(0, 0, 1));
  }
  int draws = 0;
};

struct Screen {
  std::shared_ptr<Window> window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  gfx::Canvas canvas{gfx::Size{320, 480}, 2};
  Compositor compositor{2};
  Screen() {
    window->setBackgroundColor(gfx::Color::white());
    window->makeKeyAndVisible();
  }
  std::vector<gfx::Rect> frame() { return compositor.compose(*window, canvas).rects(); }
  // Lets `seconds` pass, runs what fell due and composes: how many views were drawn.
  int renderedAfter(base::ManualClock& clock, double seconds) {
    clock.advance(seconds);
    base::RunLoop::main().runUntilIdle();
    frame();
    return compositor.lastStats().rendered;
  }
};

// `count` rows 44 points high from `top` in `parent`, alternating white and blue,
// each with a label naming it.
template <class Row = View>
std::vector<std::shared_ptr<Row>> addRows(View& parent, int count, double top = 0) {
  std::vector<std::shared_ptr<Row>> rows;
  for (int i = 0; i < count; ++i) {
    auto row = View::make<Row>(gfx::Rect(0, top + i * 44, 320, 43));
    row->setBackgroundColor(i % 2 ? gfx::Color::white() : gfx::Color::rgba(0.9, 0.9, 1));
    auto label = View::make<Label>(gfx::Rect(40, 10, 200, 20));
    label->setText("第 " + std::to_string(i) + " 行 row");
    row->addSubview(label);
    parent.addSubview(row);
    rows.push_back(row);
  }
  return rows;
}

// The share of pixels where the window's kept picture differs from a full drawing
// of the same tree (text and resampled edges may differ by a shade).
double differingShare(Screen& s) {
  gfx::Image composed = s.canvas.makeImage();
  gfx::Image full = Renderer::renderToImage(*s.window, 2);
  int differ = 0;
  for (int y = 0; y < full.pixelHeight(); ++y)
    for (int x = 0; x < full.pixelWidth(); ++x) {
      gfx::Color a = composed.colorAt(x, y), b = full.colorAt(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1) ++differ;
    }
  return double(differ) / (full.pixelWidth() * full.pixelHeight());
}

// A change inside an opaque square panel paints from that panel up; the window,
// the panel's shadow and what lies under it are left as they were, and the result
// is still what a full drawing gives. Under a see-through or rounded panel the
// view beneath is painted again.
TEST(Compositor, AChangeInsideAnOpaquePanelPaintsFromThePanelUp) {
  for (auto [what, alpha, radius, fromPanel] : {std::tuple{"opaque and square", 1.0, 0.0, true},
                                                {"see-through", 0.9, 0.0, false},
                                                {"rounded", 1.0, 8.0, false}}) {
    SCOPED_TRACE(what);
    Screen s;
    auto under = View::make(gfx::Rect(0, 0, 320, 480));
    under->setBackgroundColor(gfx::Color::rgba(0.2, 0.3, 0.4));
    s.window->addSubview(under);
    auto panel = View::make(gfx::Rect(10, 40, 300, 400));
    panel->setBackgroundColor(gfx::Color::rgba(0.9, 0.9, 0.8, alpha));
    panel->layer().cornerRadius = radius;
    panel->layer().shadowOpacity = 0.5;
    panel->layer().shadowRadius = 4;
    s.window->addSubview(panel);
    auto banner = View::make<Counted>(gfx::Rect(20, 20, 200, 60));
    banner->setBackgroundColor(gfx::Color::rgba(1, 0.8, 0.6));
    panel->addSubview(banner);
    s.frame();

    banner->setCenter({130, 55});  // a little to the right, still inside the panel
    EXPECT_FALSE(s.frame().empty());
    // The panel and the banner; else from the opaque view under them, never the window.
    EXPECT_EQ(s.compositor.lastStats().painted, fromPanel ? 2 : 3);
    EXPECT_LT(differingShare(s), 0.001);
  }
}

TEST(Compositor, AViewThatOnlyMovesIsCompositedFromItsKeptRendering) {
  Screen s;
  auto row = View::make<Counted>(gfx::Rect(0, 100, 320, 44));
  row->setBackgroundColor(gfx::Color::rgba(1, 0.9, 0.9));
  s.window->addSubview(row);

  EXPECT_EQ(s.frame(), (std::vector<gfx::Rect>{{0, 0, 320, 480}}));  // the first frame draws all
  EXPECT_EQ(row->draws, 1);
  EXPECT_TRUE(s.frame().empty());  // nothing changed, nothing drawn

  row->setCenter({160, 132});                                         // down by 10
  EXPECT_EQ(s.frame(), (std::vector<gfx::Rect>{{0, 100, 320, 54}}));  // its old and new place
  EXPECT_EQ(row->draws, 1);
  EXPECT_EQ(s.compositor.lastStats().rendered, 0);

  // Asking for display, or a new size, draws it again; a new colour does not.
  row->setNeedsDisplay();
  s.frame();
  row->setBounds({0, 0, 320, 60});
  s.frame();
  EXPECT_EQ(row->draws, 3);
  row->setBackgroundColor(gfx::Color::rgba(0.9, 1, 0.9));
  EXPECT_EQ(s.frame(), (std::vector<gfx::Rect>{{0, 102, 320, 60}}));
  EXPECT_EQ(row->draws, 3);
  EXPECT_LT(differingShare(s), 0.001);
}

TEST(Compositor, ScrollingMovesKeptRowsAndTheWindowShowsWhatAFullDrawingShows) {
  Screen s;
  auto scroll = View::make<ScrollView>(gfx::Rect(0, 44, 320, 436));
  scroll->setClipsToBounds(true);
  scroll->setBackgroundColor(gfx::Color::rgba(0.95, 0.95, 0.9));
  scroll->setContentSize({320, 44 * 30});
  s.window->addSubview(scroll);
  auto rows = addRows<Counted>(*scroll, 30);
  auto bar = View::make(gfx::Rect(0, 0, 320, 44));
  bar->setBackgroundColor(gfx::Color::rgba(0.8, 0.2, 0.2));
  s.window->addSubview(bar);
  s.frame();
  // Rows below the window are not drawn until they come into sight.
  EXPECT_EQ(rows[5]->draws, 1);
  EXPECT_EQ(rows[20]->draws, 0);

  for (int step = 1; step <= 10; ++step) {
    scroll->setContentOffset({0, step * 10.0});
    auto dirty = s.frame();
    // Only the scroll view's part changes; the bar above stays as it was.
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0], gfx::Rect(0, 44, 320, 436));
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rows[i]->draws, 1) << "row " << i;
  EXPECT_EQ(rows[11]->draws, 1);  // came into sight: drawn once
  EXPECT_LT(differingShare(s), 0.001);

  // A row taken out (letting its rendering and its label's go), a bar put in
  // front of the list and a faded row are drawn where they were and are.
  std::size_t kept = s.compositor.keptCount();
  rows[3]->removeFromSuperview();
  bar->setFrame({0, 30, 320, 44});
  s.window->sendSubviewToBack(bar.get());
  rows[4]->setAlpha(0.5);
  s.frame();
  EXPECT_LT(differingShare(s), 0.001);
  EXPECT_EQ(s.compositor.keptCount(), kept - 2);
}

TEST(Compositor, ANewViewAtADeadViewsAddressIsDrawnAfresh) {
  Screen s;
  for (int round = 0; round < 3; ++round) {
    auto v = View::make<Counted>(gfx::Rect(10, 10, 100, 100));
    s.window->addSubview(v);
    s.frame();
    EXPECT_EQ(v->draws, 1);
    v->removeFromSuperview();
    s.frame();
  }
}

TEST(Compositor, ATurningSpinnerIsDrawnAgainAtEachStepOfItsWheelOnly) {
  testing_support::ScopedManualClock clock{1000.0};
  Screen s;
  auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
  s.window->addSubview(spinner);
  spinner->startAnimating();
  s.frame();
  auto step = [&](double seconds) { return s.renderedAfter(*clock, seconds); };
  EXPECT_EQ(step(0.02), 0);  // the wheel has not stepped yet
  EXPECT_EQ(step(1.0 / 12), 1);
  spinner->setHidesWhenStopped(false);
  spinner->stopAnimating();
  EXPECT_EQ(step(0.01), 1);  // drawn at rest once
  EXPECT_EQ(step(1), 0);
  EXPECT_FALSE(base::RunLoop::main().hasPendingCalls(spinner.get()));
}

// Work that changes no view composes nothing, not even a walk of the tree; each
// kind of change composes exactly once, and an animation composes every frame
// until its end has been drawn.
TEST(Compositor, OnlyAChangedOrAnimatingTreeIsComposed) {
  testing_support::ScopedManualClock clock{1000.0};
  Screen s;
  auto panel = View::make(gfx::Rect(10, 10, 200, 200));
  auto row = View::make<Counted>(gfx::Rect(0, 0, 100, 40));
  auto other = View::make(gfx::Rect(0, 50, 100, 40));
  panel->addSubview(row);
  panel->addSubview(other);
  s.window->addSubview(panel);
  s.frame();
  ASSERT_TRUE(s.compositor.lastStats().walked);

  int turns = 0;
  base::RunLoop::main().post([&] { ++turns; });
  base::RunLoop::main().runUntilIdle();
  ASSERT_EQ(turns, 1);
  EXPECT_TRUE(s.frame().empty());
  EXPECT_FALSE(s.compositor.lastStats().walked);

  const std::pair<const char*, std::function<void()>> changes[] = {
      {"center",
       [&] {
         row->setCenter({60, 30});
       }},
      {"bounds",
       [&] {
         row->setBounds({0, 0, 110, 40});
       }},
      {"transform", [&] { row->setTransform(gfx::AffineTransform::makeScale(0.5, 0.5)); }},
      {"alpha", [&] { row->setAlpha(0.5); }},
      {"hidden", [&] { other->setHidden(true); }},
      {"background", [&] { row->setBackgroundColor(gfx::Color::rgba(1, 0, 0)); }},
      {"layer", [&] { row->layer().cornerRadius = 6; }},
      {"clipping", [&] { panel->setClipsToBounds(true); }},
      {"content mode", [&] { row->setContentMode(ContentMode::Center); }},
      {"display", [&] { row->setNeedsDisplay(); }},
      {"layout", [&] { panel->setNeedsLayout(); }},
      {"order", [&] { panel->bringSubviewToFront(row.get()); }},
      {"exchange", [&] { panel->exchangeSubviews(0, 1); }},
      {"removal", [&] { other->removeFromSuperview(); }},
      {"addition", [&] { panel->addSubview(other); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    s.frame();
    EXPECT_TRUE(s.compositor.lastStats().walked) << what;
    s.frame();
    EXPECT_FALSE(s.compositor.lastStats().walked) << what << ", again";
  }

  Animation::animate(0.3, [&] { row->setCenter({60, 120}); });
  int animated = 0;
  for (int i = 0; i < 30 && s.compositor.hasChanges(*s.window); ++i) {
    clock->advance(1.0 / 60);
    base::RunLoop::main().runUntilIdle();
    s.frame();
    ++animated;
  }
  EXPECT_GE(animated, 18);
  EXPECT_LE(animated, 20);
  EXPECT_EQ(row->presentationCenter(), (gfx::Point{60, 120}));
  EXPECT_LT(differingShare(s), 0.001);
}

// A view taken out of a branch walked alone, or hidden there, lets go of its kept
// rendering in that frame, as in a walk of the whole tree; the rest keep theirs.
TEST(Compositor, AViewThatLeavesABranchWalkedAloneLetsGoOfItsRendering) {
  Screen s;
  auto box = View::make(gfx::Rect(0, 0, 320, 300));
  s.window->addSubview(box);
  auto panel = View::make(gfx::Rect(0, 0, 320, 200));
  box->addSubview(panel);
  std::vector<std::shared_ptr<Counted>> drawn;
  for (int i = 0; i < 3; ++i) {
    drawn.push_back(View::make<Counted>(gfx::Rect(10, 10 + 60 * i, 100, 50)));
    panel->addSubview(drawn.back());
  }
  s.frame();
  const std::size_t kept = s.compositor.keptCount();
  ASSERT_GE(kept, 3u);

  drawn[2]->removeFromSuperview();
  s.frame();
  EXPECT_TRUE(s.compositor.lastStats().partial);
  EXPECT_EQ(s.compositor.keptCount(), kept - 1);
  drawn[1]->setHidden(true);
  s.frame();
  EXPECT_TRUE(s.compositor.lastStats().partial);
  EXPECT_EQ(s.compositor.keptCount(), kept - 2);
  EXPECT_EQ(drawn[0]->draws, 1);
  EXPECT_LT(differingShare(s), 0.001);
}

// A view that starts its animation unseen (fading in from nothing, growing from a
// point, both on an even curve after a delay) keeps the frames coming until it
// ends, and shows as a full drawing shows it, also while another branch changes in
// every frame.
TEST(Compositor, AnAnimationThatStartsUnseenIsComposedToItsEnd) {
  const struct {
    const char* what;
    std::function<void(View&)> before, after;
  } cases[] = {
      {"fading in", [](View& v) { v.setAlpha(0); }, [](View& v) { v.setAlpha(1); }},
      {"growing", [](View& v) { v.setTransform(gfx::AffineTransform::makeScale(0, 0)); },
       [](View& v) { v.setTransform({}); }},
  };
  for (const auto& c : cases) {
    testing_support::ScopedManualClock clock{1000.0};
    Screen s;
    auto box = View::make(gfx::Rect(0, 0, 320, 200));
    s.window->addSubview(box);
    auto shown = View::make(gfx::Rect(60, 40, 200, 120));
    shown->setBackgroundColor(gfx::Color::rgba(0.9, 0.1, 0.1));
    c.before(*shown);
    box->addSubview(shown);
    auto strip = View::make(gfx::Rect(0, 300, 320, 60));
    s.window->addSubview(strip);
    auto ticker = View::make(gfx::Rect(10, 10, 40, 40));
    strip->addSubview(ticker);
    s.frame();

    AnimationOptions linear;
    linear.curve = AnimationCurve::Linear;  // from exactly nothing
    Animation::animate(0.3, 0.2, linear, [&] { c.after(*shown); });
    s.frame();
    EXPECT_TRUE(s.compositor.animating()) << c.what;
    for (int i = 1; i <= 45; ++i) {
      clock->advance(1.0 / 60);
      base::RunLoop::main().runUntilIdle();
      ticker->setBackgroundColor(gfx::Color::rgba(0, 0, (i % 2) * 1.0));
      s.frame();
      if (i == 22 || i == 45) {
        EXPECT_LT(differingShare(s), 0.001) << c.what << ", frame " << i;
      }
    }
    EXPECT_FALSE(shown->hasAnimations()) << c.what;
  }
}

// A picture that plays frames asks to be drawn again at each new frame and once
// when its play ends; out of the window it waits for nothing.
TEST(Compositor, AnImageViewPlayingFramesIsDrawnAgainAtEachFrameAndAtItsEnd) {
  testing_support::ScopedManualClock clock{1000.0};
  Screen s;
  auto solid = [](std::uint32_t argb) {
    return gfx::Image::fromPixels(8, 8, std::vector<std::uint32_t>(64, argb));
  };
  auto player = std::make_shared<ImageView>(solid(0xFF808080));
  player->setFrame({20, 20, 40, 40});
  player->setAnimationImages({solid(0xFFFF0000), solid(0xFF00FF00), solid(0xFF0000FF)});
  player->setAnimationDuration(0.3);
  player->setAnimationRepeatCount(1);
  s.window->addSubview(player);
  player->startAnimating();
  s.frame();
  auto step = [&](double seconds) { return s.renderedAfter(*clock, seconds); };
  EXPECT_EQ(step(0.05), 0);  // still the first frame
  EXPECT_EQ(step(0.06), 1);  // the second
  EXPECT_LT(differingShare(s), 0.001);
  EXPECT_EQ(step(0.1), 1);  // the third
  EXPECT_EQ(step(0.1), 1);  // played out: the still picture again
  EXPECT_FALSE(player->isAnimating());
  EXPECT_LT(differingShare(s), 0.001);
  EXPECT_EQ(step(1), 0);
  EXPECT_FALSE(base::RunLoop::main().hasPendingCalls(player.get()));

  player->setAnimationRepeatCount(0);
  player->startAnimating();
  EXPECT_TRUE(base::RunLoop::main().hasPendingCalls(player.get()));
  player->removeFromSuperview();
  EXPECT_FALSE(base::RunLoop::main().hasPendingCalls(player.get()));
}

// A strip turning its page inside a still list, as the feed's banner does: only
// the strip's branch is walked and only its rectangle drawn, its pages moved as
// kept. Every other change still draws what a full drawing shows, walking the
// branch that holds all changes, the whole tree when no branch does, and nothing
// when no change is in the tree.
TEST(Compositor, AStripTurningInsideAStillListWalksAndDrawsOnlyTheStrip) {
  testing_support::ScopedManualClock clock{1000.0};
  Screen s;
  auto list = View::make<ScrollView>(gfx::Rect(0, 44, 320, 436));
  list->setClipsToBounds(true);
  list->setBackgroundColor(gfx::Color::rgba(0.95, 0.95, 0.9));
  list->setContentSize({320, 70 + 44 * 20});
  s.window->addSubview(list);
  auto strip = View::make(gfx::Rect(0, 0, 320, 70));
  strip->setBackgroundColor(gfx::Color::rgba(0.9, 0.9, 0.9));
  list->addSubview(strip);
  auto pages = View::make<ScrollView>(strip->bounds());
  pages->setPagingEnabled(true);
  pages->setClipsToBounds(true);
  pages->setContentSize({3 * 320, 70});
  strip->addSubview(pages);
  std::vector<std::shared_ptr<Counted>> pictures;
  for (int i = 0; i < 3; ++i) {
    auto picture = View::make<Counted>(gfx::Rect(i * 320, 0, 320, 70));
    picture->setBackgroundColor(gfx::Color::rgba(0.3 * i, 0.5, 1 - 0.3 * i));
    pages->addSubview(picture);
    pictures.push_back(picture);
  }
  auto dot = View::make(gfx::Rect(280, 60, 6, 6));
  dot->setBackgroundColor(gfx::Color::rgba(0, 0, 1));
  strip->addSubview(dot);
  auto rows = addRows(*list, 20, 70);
  auto bar = View::make(gfx::Rect(0, 0, 320, 44));
  bar->setBackgroundColor(gfx::Color::rgba(0.8, 0.2, 0.2));
  s.window->addSubview(bar);
  s.frame();

  pages->setContentOffset({320, 0}, true);
  int frames = 0;
  for (int i = 0; i < 30; ++i) {
    clock->advance(1.0 / 60);
    base::RunLoop::main().runUntilIdle();
    auto dirty = s.frame();
    if (!s.compositor.lastStats().walked) continue;
    ++frames;
    EXPECT_TRUE(s.compositor.lastStats().partial);
    EXPECT_EQ(s.compositor.lastStats().views, 6);  // the strip, its pages and the dot
    EXPECT_EQ(dirty, (std::vector<gfx::Rect>{{0, 44, 320, 70}}));
  }
  EXPECT_GE(frames, 15);
  EXPECT_EQ(pages->contentOffset().x, 320);
  // The pages that came into sight were drawn once, then moved as they were.
  EXPECT_EQ(pictures[0]->draws, 1);
  EXPECT_EQ(pictures[1]->draws, 1);
  EXPECT_EQ(pictures[2]->draws, 0);
  EXPECT_LT(differingShare(s), 0.001);

  auto detached = View::make(gfx::Rect(0, 0, 10, 10));
  enum Walk { kBranch, kAll, kNone };
  const struct {
    const char* what;
    std::function<void()> change;
    Walk walk;
  } changes[] = {
      {"a page drawn again", [&] { pictures[1]->setNeedsDisplay(); }, kBranch},
      {"the dot hidden", [&] { dot->setHidden(true); }, kBranch},
      {"a page taken out and let go",
       [&] {
         pictures[1]->removeFromSuperview();
         pictures.erase(pictures.begin() + 1);
       },
       kBranch},
      {"the strip moved down the list",
       [&] {
         strip->setCenter({160, 45});
       },
       kBranch},
      {"a row and the strip together",
       [&] {
         rows[0]->setBackgroundColor(gfx::Color::rgba(1, 0.8, 0.8));
         pages->setContentOffset({0, 0});
       },
       kBranch},
      {"a row fading, its animation running",
       [&] { Animation::animate(0.1, [&] { rows[1]->setAlpha(0.4); }); }, kBranch},
      {"the bar above the list", [&] { bar->setBackgroundColor(gfx::Color::rgba(0.2, 0.8, 0.2)); }, kAll},
      {"the bar, then more changes in the strip than the log keeps",
       [&] {
         bar->setBackgroundColor(gfx::Color::rgba(0.2, 0.2, 0.8));
         for (std::size_t i = 0; i <= ViewChanges::kKept; ++i) {
           dot->setHidden(i % 2 == 0);
           pictures[0]->setNeedsDisplay();
         }
       },
       kAll},
      {"a view changed on another thread, the strip on this one",
       [&] {
         std::thread([&] { detached->setNeedsDisplay(); }).join();
         dot->setHidden(false);
       },
       kAll},
      {"a view outside the tree", [&] { detached->setAlpha(0.7); }, kNone},
  };
  for (const auto& c : changes) {
    c.change();
    s.frame();
    const auto& stats = s.compositor.lastStats();
    EXPECT_EQ(stats.walked ? (stats.partial ? kBranch : kAll) : kNone, c.walk) << c.what;
    EXPECT_LT(differingShare(s), 0.001) << c.what;
    for (int i = 0; i < 10 && s.compositor.hasChanges(*s.window); ++i) {
      clock->advance(1.0 / 60);
      base::RunLoop::main().runUntilIdle();
      s.frame();
      EXPECT_LT(differingShare(s), 0.001) << c.what << ", frame " << i;
    }
  }
}

}  // namespace
}  // namespace ui
