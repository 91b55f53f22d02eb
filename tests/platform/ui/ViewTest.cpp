#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewChanges.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

constexpr double kEps = 1e-6;

void expectRect(const gfx::Rect& r, double x, double y, double w, double h) {
  EXPECT_NEAR(r.x(), x, kEps);
  EXPECT_NEAR(r.y(), y, kEps);
  EXPECT_NEAR(r.width(), w, kEps);
  EXPECT_NEAR(r.height(), h, kEps);
}

TEST(View, FrameFollowsBoundsCenterAndTransform) {
  auto v = View::make(gfx::Rect(10, 20, 100, 50));
  EXPECT_EQ(v->center(), (gfx::Point{60, 45}));
  EXPECT_EQ(v->bounds(), gfx::Rect(0, 0, 100, 50));
  // Scaling turns around the center; bounds keep the untransformed size.
  v->setTransform(gfx::AffineTransform::makeScale(2, 2));
  expectRect(v->frame(), -40, -5, 200, 100);
  EXPECT_EQ(v->bounds().size, (gfx::Size{100, 50}));
  // A frame set under a transform only moves the view.
  v->setFrame({0, 0, 10, 10});
  EXPECT_EQ(v->center(), (gfx::Point{5, 5}));
  EXPECT_EQ(v->bounds().size, (gfx::Size{100, 50}));
  v->setTransform({});
  // Changing the bounds origin scrolls the content, not the frame.
  v->setBounds({30, 40, 100, 50});
  expectRect(v->frame(), -45, -20, 100, 50);
}

struct AutoresizeCase {
  const char* name;
  unsigned mask;
  gfx::Rect expected;
};

TEST(View, AutoresizingSpreadsTheChangeOverFlexibleParts) {
  // Superview 100 x 100 grows to 200 x 150; the child starts at (10, 20, 30, 40), so
  // its margins are left 10, right 60, top 20, bottom 40.
  const AutoresizeCase cases[] = {
      {"none", kAutoresizingNone, {10, 20, 30, 40}},
      {"width", kFlexibleWidth, {10, 20, 130, 40}},
      {"left margin", kFlexibleLeftMargin, {110, 20, 30, 40}},
      {"right margin", kFlexibleRightMargin, {10, 20, 30, 40}},
      {"both margins", kFlexibleLeftMargin | kFlexibleRightMargin, {10 + 100.0 * 10 / 70, 20, 30, 40}},
      {"all three", kFlexibleLeftMargin | kFlexibleWidth | kFlexibleRightMargin, {20, 20, 60, 40}},
      {"height", kFlexibleHeight, {10, 20, 30, 90}},
      {"top and bottom", kFlexibleTopMargin | kFlexibleBottomMargin, {10, 20 + 50.0 * 20 / 60, 30, 40}},
      {"width and height", kFlexibleWidth | kFlexibleHeight, {10, 20, 130, 90}},
      {"top and height",
       kFlexibleTopMargin | kFlexibleHeight,
       {10, 20 + 50.0 * 20 / 60, 30, 40 + 50.0 * 40 / 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = View::make(gfx::Rect(0, 0, 100, 100));
    auto child = View::make(gfx::Rect(10, 20, 30, 40));
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    parent->setFrame({0, 0, 200, 150});
    expectRect(child->frame(), c.expected.x(), c.expected.y(), c.expected.width(), c.expected.height());
  }
}

TEST(View, AutoresizingEdgeCases) {
  auto parent = View::make(gfx::Rect(0, 0, 100, 100));
  auto zero = View::make(gfx::Rect(0, 0, 0, 0));
  zero->setAutoresizingMask(kFlexibleLeftMargin | kFlexibleWidth);
  auto shrinking = View::make(gfx::Rect(10, 0, 30, 10));
  shrinking->setAutoresizingMask(kFlexibleWidth);
  auto nested = View::make(gfx::Rect(0, 0, 100, 100));
  nested->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  auto grandchild = View::make(gfx::Rect(0, 0, 50, 50));
  grandchild->setAutoresizingMask(kFlexibleWidth);
  nested->addSubview(grandchild);
  parent->addSubview(zero);
  parent->addSubview(shrinking);
  parent->addSubview(nested);

  parent->setBounds({0, 0, 40, 100});
  // All flexible parts at zero share the change evenly (no division by zero).
  expectRect(zero->frame(), -30, 0, 0, 0);
  // Shrinking below zero stops at zero width.
  EXPECT_EQ(shrinking->frame().width(), 0);
  // Resizing travels down: the nested view shrank by 60, so did its child.
  expectRect(grandchild->frame(), 0, 0, 0, 50);

  // Switched off, subviews keep their frames; a mere move resizes nothing.
  auto fixed = View::make(gfx::Rect(0, 0, 100, 100));
  auto kid = View::make(gfx::Rect(0, 0, 10, 10));
  kid->setAutoresizingMask(kFlexibleWidth);
  fixed->addSubview(kid);
  fixed->setAutoresizesSubviews(false);
  fixed->setFrame({0, 0, 300, 300});
  fixed->setAutoresizesSubviews(true);
  fixed->setCenter({500, 500});
  expectRect(kid->frame(), 0, 0, 10, 10);
}

TEST(View, SubviewOrder) {
  auto root = View::make();
  auto a = View::make(), b = View::make(), c = View::make(), d = View::make();
  root->addSubview(a);
  root->addSubview(b);
  root->insertSubview(c, 0);             // c a b
  root->insertSubviewAbove(d, a.get());  // c a d b
  auto order = [&] {
    std::string s;
    for (auto& v : root->subviews()) s += v == a ? 'a' : v == b ? 'b' : v == c ? 'c' : 'd';
    return s;
  };
  EXPECT_EQ(order(), "cadb");
  root->bringSubviewToFront(c.get());
  EXPECT_EQ(order(), "adbc");
  root->sendSubviewToBack(b.get());
  EXPECT_EQ(order(), "badc");
  root->insertSubviewBelow(c, a.get());  // re-adding reorders in place
  EXPECT_EQ(order(), "bcad");
  root->addSubview(b);
  EXPECT_EQ(order(), "cadb");

  // Moving to another superview leaves the old one.
  auto other = View::make();
  other->addSubview(a);
  EXPECT_EQ(order(), "cdb");
  EXPECT_EQ(a->superview(), other.get());
  // A view cannot become its own ancestor.
  a->addSubview(other);
  EXPECT_EQ(other->superview(), nullptr);
  a->addSubview(a);
  EXPECT_TRUE(a->subviews().empty());

  // The superview may hold the only reference; removal must not free it mid-call.
  std::weak_ptr<View> weakD = d;
  d.reset();
  root->subviews()[1]->removeFromSuperview();
  EXPECT_TRUE(weakD.expired());
  EXPECT_EQ(order(), "cb");
}

TEST(View, TagsAndWindow) {
  auto window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  auto panel = View::make();
  auto deep = View::make();
  panel->setTag(89);
  deep->setTag(999);
  panel->addSubview(deep);
  EXPECT_EQ(deep->window(), nullptr);
  window->addSubview(panel);
  EXPECT_EQ(deep->window(), window.get());
  EXPECT_EQ(window->viewWithTag(999), deep.get());
  EXPECT_EQ(window->viewWithTag(7), nullptr);
  panel->removeFromSuperview();
  EXPECT_EQ(deep->window(), nullptr);
}

class CountingView : public View {
 public:
  using View::View;
  int layouts = 0;
  void layoutSubviews() override {
    ++layouts;
    if (!subviews().empty()) subviews()[0]->setFrame({0, 0, bounds().width() / 2, 10});
  }
  gfx::Size sizeThatFits(gfx::Size) const override { return {42, 7}; }
};

TEST(View, LayoutRunsOncePerRequestAndSizeToFitKeepsOrigin) {
  auto v = View::make<CountingView>(gfx::Rect(5, 6, 100, 100));
  auto child = View::make();
  v->addSubview(child);
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 1);  // its first size asked for a layout
  v->layoutIfNeeded();
  v->setCenter({0, 0});
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 1);      // nothing asked again; a move does not
  v->setFrame({5, 6, 80, 100});  // a size change does
  v->setNeedsLayout();
  v->layoutIfNeeded();
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 2);
  EXPECT_EQ(child->frame().width(), 40);
  v->sizeToFit();
  EXPECT_EQ(v->frame(), gfx::Rect(5, 6, 42, 7));

  // In a window the layout comes by itself on the next run-loop turn, once.
  auto window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  window->addSubview(v);
  v->setNeedsLayout();
  v->setNeedsLayout();
  int before = v->layouts;
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(v->layouts, before + 1);
}

// root 320x480 window > a at (10, 10, 100, 100) with bounds origin (0, 50) >
// b at (20, 70, 40, 20) scaled 2x around its center.
struct Tree {
  std::shared_ptr<Window> root = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  ViewRef a = View::make(gfx::Rect(10, 10, 100, 100));
  ViewRef b = View::make(gfx::Rect(20, 70, 40, 20));
  Tree() {
    root->setHidden(false);
    a->setBounds({0, 50, 100, 100});
    b->setTransform(gfx::AffineTransform::makeScale(2, 2));
    root->addSubview(a);
    a->addSubview(b);
  }
};

TEST(View, ConversionThroughBoundsOriginAndTransforms) {
  Tree t;
  // b's bounds point (0, 0) is its top-left corner: center (40, 80) in a, minus the
  // scaled half size (40, 20) -> (0, 60) in a -> bounds origin (0, 50) -> (10, 20) in
  // the window.
  gfx::Point p = t.b->convertPointTo({0, 0}, nullptr);
  EXPECT_NEAR(p.x, 10, kEps);
  EXPECT_NEAR(p.y, 20, kEps);
  gfx::Point back = t.b->convertPointFrom(p, t.root.get());
  EXPECT_NEAR(back.x, 0, kEps);
  EXPECT_NEAR(back.y, 0, kEps);
  expectRect(t.b->convertRectTo(t.b->bounds(), t.a.get()), 0, 60, 80, 40);
  expectRect(t.a->convertRectFrom(t.b->bounds(), t.b.get()), 0, 60, 80, 40);

  // Siblings in a rotated parent still convert exactly.
  auto c = View::make(gfx::Rect(0, 0, 10, 10));
  t.a->addSubview(c);
  t.a->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi / 3));
  gfx::Point inC = t.b->convertPointTo({3, 4}, c.get());
  gfx::Point viaWindow = c->convertPointFrom(t.b->convertPointTo({3, 4}, nullptr), nullptr);
  EXPECT_NEAR(inC.x, viaWindow.x, kEps);
  EXPECT_NEAR(inC.y, viaWindow.y, kEps);

  // Two windows meet in screen space.
  auto other = View::make<Window>(gfx::Rect(0, 100, 320, 380));
  gfx::Point q = other->convertPointFrom({10, 120}, t.root.get());
  EXPECT_NEAR(q.y, 20, kEps);
}

TEST(View, HitTestingThroughTransformsAndSkippedViews) {
  Tree t;
  // Inside b only because of its 2x scale: (12, 22) in the window is (1, 1) in b.
  EXPECT_EQ(t.root->hitTest({12, 22}), t.b.get());
  EXPECT_EQ(t.root->hitTest({95, 95}), t.a.get());
  EXPECT_EQ(t.root->hitTest({300, 400}), t.root.get());
  EXPECT_EQ(t.root->hitTest({-1, 5}), nullptr);

  // A child sticking out of its parent is not reached outside the parent.
  auto outside = View::make(gfx::Rect(90, 90, 50, 50));
  t.a->addSubview(outside);
  EXPECT_EQ(t.root->hitTest({130, 90}), t.root.get());
  outside->removeFromSuperview();

  // The frontmost sibling wins; hidden, nearly clear and non-interactive views are
  // passed by (with their subviews), and the view below takes the touch.
  auto cover = View::make(gfx::Rect(0, 0, 320, 480));
  t.root->addSubview(cover);
  EXPECT_EQ(t.root->hitTest({12, 22}), cover.get());
  auto pass = [&](const char* why, auto change, auto undo) {
    SCOPED_TRACE(why);
    change();
    EXPECT_EQ(t.root->hitTest({12, 22}), t.b.get());
    undo();
  };
  pass(
      "hidden", [&] { cover->setHidden(true); }, [&] { cover->setHidden(false); });
  pass(
      "alpha", [&] { cover->setAlpha(0.009); }, [&] { cover->setAlpha(1); });
  pass(
      "no interaction", [&] { cover->setUserInteractionEnabled(false); },
      [&] { cover->setUserInteractionEnabled(true); });
  pass(
      "squeezed to nothing", [&] { cover->setTransform(gfx::AffineTransform::makeScale(0, 0)); },
      [&] { cover->setTransform({}); });
  cover->removeFromSuperview();
  t.a->setUserInteractionEnabled(false);
  EXPECT_EQ(t.root->hitTest({12, 22}), t.root.get());
}

// The change log must never hand out a view that has gone, whether its entry is the
// newest, the oldest still kept, or written over already.
TEST(View, AViewThatGoesAwayLeavesNoEntryBehindInTheChangeLog) {
  for (std::size_t others : {std::size_t{0}, ViewChanges::kKept - 1, ViewChanges::kKept}) {
    std::vector<ViewRef> kept;
    for (std::size_t i = 0; i < others; ++i) kept.push_back(View::make());
    const std::uint64_t mark = ViewChanges::noted();
    auto gone = View::make();
    gone->setNeedsDisplay();
    const View* address = gone.get();
    for (auto& v : kept) v->setNeedsDisplay();
    const std::uint64_t before = ViewChanges::noted();
    gone.reset();
    EXPECT_EQ(ViewChanges::noted(), before + 1) << others;
    std::vector<const View*> seen;
    ViewChanges::since(mark, [&](const View* v) { seen.push_back(v); });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), address), 0) << others;
  }
}

}  // namespace
}  // namespace ui
