/*
 * Checks a view that shows a list of dictionary elements: how it orders and draws them, finds the
 * one under a touch, and places, reuses and gives back the subviews they carry or describe.
 * Helpers build the element dictionaries, and a recorder set as delegate logs taps and long
 * presses with their info. The reuse pool, the tags and the application are shared by the whole
 * process, so SetUp empties the pool and TearDown resets the application. Long presses and delayed
 * returns to the pool depend on the manual clock, so tests move time with advance().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/PackedElements.h"
#include "layout/Uniview.h"
#include "layout/UniviewButton.h"
#include "layout/UniviewValue.h"
#include "layout/UniviewViewRecipe.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace {

using base::Value;

// A z of 0 is left out of the dictionary, so these elements also cover the case of a missing
// z_index.
base::DictionaryRef element(const char* type, gfx::Rect frame, long long z = 0) {
  auto d = base::Dictionary::make();
  if (type) d->set("element_type", type);
  UniviewValue::setRect(*d, "frame", frame);
  if (z != 0) d->set("z_index", z);
  return d;
}

Value touchInfo(int type, const char* what) {
  return base::Dictionary::make({{"touch_type", type}, {"touch_info", what}});
}

// An empty info makes the element depend on its group: the tap info must then come from the group
// table, or is absent if no group matches.
base::DictionaryRef tappable(gfx::Rect frame, Value info, long long z = 0) {
  auto d = element("UNText", frame, z);
  d->set("text", "x");
  d->set("touch_enabled", true);
  d->set("element_info", std::move(info));
  return d;
}

// Members join group `g`; the table holds one member array and one tap info per group.
base::DictionaryRef groupTable(const std::vector<std::vector<base::DictionaryRef>>& groups,
                               const std::vector<Value>& infos) {
  auto members = base::Array::make();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    auto list = base::Array::make();
    for (const auto& m : groups[g]) {
      // This writes into the caller's own dictionaries, so the same elements placed in the shown
      // list carry their group index too. An element can therefore belong to one group at a time.
      m->set("group", static_cast<long long>(g));
      m->set("touch_enabled", true);
      list->push(m);
    }
    members->push(list);
  }
  // Tap infos are matched to groups by position: entry g belongs to the members that were given
  // group g.
  auto info = base::Array::make();
  for (const auto& i : infos) info->push(i);
  return base::Dictionary::make(
      {{"element_type", "UNGroup"}, {"element_info", members}, {"group_info", info}});
}

base::ArrayRef list(std::initializer_list<base::DictionaryRef> items) {
  auto a = base::Array::make();
  for (const auto& i : items) a->push(i);
  return a;
}

struct Call {
  std::string kind;
  Value info;
  Value subGroupId;
};

class Recorder : public UniviewDelegate {
 public:
  void touchUpUniview(Uniview&, const Value& info, const Value& sub) override {
    calls.push_back({"tap", info, sub});
  }
  void longPressedUniview(Uniview&, const Value& info, const Value& sub) override {
    calls.push_back({"long", info, sub});
  }
  void doubleTapUniview(Uniview&, const Value& info, const Value& sub) override {
    calls.push_back({"double", info, sub});
  }
  std::vector<Call> calls;
};

// Records the keys of the elements it is asked to draw by name, in order.
class DrawOrderView : public Uniview {
 public:
  using Uniview::Uniview;
  std::vector<std::string> drawn;

 protected:
  // Answers only to "record", the name that the draw-order test puts in draw_selector, and leaves
  // the canvas untouched, so the order of the calls is the whole result.
  bool performDrawSelector(const std::string& name, gfx::Canvas&, const base::Dictionary& e) override {
    if (name != "record") return false;
    drawn.push_back(e.get("key").stringValue());
    return true;
  }
};

class PoolView : public ui::View, public UnivewViewRevoke {
 public:
  void viewRevoked() override { ++revoked; }
  int revoked = 0;
};
// Adds nothing to its base; it exists to show that the pool matches the exact class and does not
// hand out a PoolView for it.
class PoolViewChild : public PoolView {};
class UncachedView : public ui::View, public UniviewCacheable {
 public:
  bool canCache() const override { return false; }
};

// Holds the tag and the holder count that Uniview writes through the interface. When the delayed
// revoke arrives, the view counts it and puts itself into the pool.
class TaggedView : public ui::View, public UniviewTagDelegate {
 public:
  void delayRevoke() override {
    ++delayed;
    Uniview::revokeUIView(ref());
  }
  std::int64_t univiewTag() const override { return tag; }
  void setUniviewTag(std::int64_t t) override { tag = t; }
  int univiewRetain() const override { return retain; }
  void setUniviewRetain(int r) override { retain = r; }
  std::int64_t tag = 0;
  int retain = 0;
  int delayed = 0;
};

// A tagged view that reports taps, as avatars do.
class TaggedClickable : public TaggedView, public UniviewParamClickable {
 public:
  // The handler is kept in a public field so that a test can fire a tap itself, or keep a copy
  // beyond the life of the view that installed it.
  void setTouchDelegate(TouchHandler h) override { handler = std::move(h); }
  const base::Value& param() const override { return info; }
  TouchHandler handler;
  base::Value info = touchInfo(1, "tagged");
};

// Classes by the dozen, their view at differing places in the object, half of
// them speaking an interface.
template <std::size_t N>
struct Padding {
  // The extra byte keeps the array legal for N = 0, as C++ has no zero-length arrays.
  char bytes[N + 1] = {};
};
template <std::size_t N>
class CacheableProbe : public Padding<N>, public ui::View, public UniviewCacheable {
 public:
  bool canCache() const override { return true; }
};
template <std::size_t N>
class PlainProbe : public Padding<N>, public ui::View {};
// Each index yields two distinct classes, one cacheable and one plain, so a sequence of 48 gives
// 96 views of 96 classes.
template <std::size_t... N>
std::vector<ui::ViewRef> castProbes(std::index_sequence<N...>) {
  std::vector<ui::ViewRef> views;
  (views.push_back(std::make_shared<CacheableProbe<N>>()), ...);
  (views.push_back(std::make_shared<PlainProbe<N>>()), ...);
  return views;
}

class UniviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pool outlives a single test, so it is emptied here; otherwise the counts checked below
    // would include views left by earlier tests.
    ui::Application::shared().receiveMemoryWarning();  // an empty pool
    window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
    window_->makeKeyAndVisible();
    window_->addSubview(view_);
    view_->setDelegate(recorder_);
  }
  void TearDown() override {
    base::RunLoop::current().runUntilIdle();
    ui::Application::shared().reset();
  }
  // The clock moves first and the loop runs afterwards, so timers that came due in the interval
  // fire before the call returns.
  void advance(double seconds) {
    clock_->advance(seconds);
    base::RunLoop::current().runUntilIdle();
  }
  void drag(gfx::Point from, gfx::Point to) {
    auto t = window_->beginTouch(from);
    window_->moveTouch(t, to);
    window_->endTouch(t, to);
  }
  const std::vector<Call>& calls() const { return recorder_->calls; }

  // Declared first, so the manual clock is in place before the view is built and is still there
  // when the view is destroyed.
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<Uniview> view_ = std::make_shared<Uniview>(gfx::Rect(0, 0, 320, 200));
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(UniviewTest, DrawsInZOrderKeepingListOrderAndNothingPassesTheGroupTable) {
  auto view = std::make_shared<DrawOrderView>(gfx::Rect(0, 0, 100, 100));
  auto named = [](const char* key, long long z) {
    auto e = base::Dictionary::make({{"key", key}, {"draw_selector", "record"}});
    if (z != 0) e->set("z_index", z);
    return e;
  };
  auto after = named("late", 0);
  // Sorting by z_index with list order kept among equals gives a, c and late without an index,
  // then d with 1 and b with 2.
  view->setElements(
      list({named("a", 0), named("b", 2), named("c", 0), named("d", 1), groupTable({}, {}), after}));
  gfx::Canvas canvas({100, 100});
  view->draw(canvas, view->bounds());
  // "late" follows the group table in the list, so it stays ahead of the table.
  EXPECT_EQ(view->drawn, (std::vector<std::string>{"a", "c", "late", "d", "b"}));
}

TEST_F(UniviewTest, TheHighestZIndexWinsATouchAndTheEarlierOfEqualOnes) {
  // The point (10, 10) lies in the first two elements, both without a z_index, and the earlier one
  // wins. At (45, 10) all three overlap and the z_index of 1 decides, although that element comes
  // last in the list.
  view_->setElements(
      list({tappable({0, 0, 50, 20}, touchInfo(1, "first")), tappable({0, 0, 50, 20}, touchInfo(1, "second")),
            tappable({40, 0, 50, 20}, touchInfo(1, "raised"), 1)}));
  window_->tap({10, 10});
  window_->tap({45, 10});
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[0].info, touchInfo(1, "first"));
  EXPECT_EQ(calls()[1].info, touchInfo(1, "raised"));
  EXPECT_TRUE(calls()[0].subGroupId.isAbsent());
}

TEST_F(UniviewTest, ATouchCountsWithinFiftyPointsOfAnyMemberOfItsGroup) {
  auto left = tappable({0, 0, 40, 20}, {});
  auto right = tappable({200, 0, 40, 20}, {});
  auto loose = tappable({100, 100, 40, 20}, touchInfo(2, "own"));
  view_->setElements(list({left, right, loose, groupTable({{left, right}}, {touchInfo(1, "group")})}));

  struct Case {
    gfx::Point end;
    bool reported;
  };
  // With 50 points added, left reaches to x = 90 and right spans 150 to 290, both down to y = 70.
  // So 89, 150 and (289, 69) count and 291 does not. (120, 75) is within 50 points of the loose
  // element, but that one is not in the group the touch began in.
  for (Case c : {Case{{89, 10}, true}, Case{{150, 10}, true}, Case{{289, 69}, true}, Case{{291, 10}, false},
                 Case{{120, 75}, false}}) {
    recorder_->calls.clear();
    drag({10, 10}, c.end);
    EXPECT_EQ(calls().size(), c.reported ? 1u : 0u) << c.end.x << "," << c.end.y;
    // EXPECT_EQ does not stop the test, so the emptiness check keeps a failed count from indexing
    // an empty vector.
    if (c.reported && !calls().empty()) {
      EXPECT_EQ(calls()[0].info, touchInfo(1, "group"));
    }
  }

  // While the finger is outside, nothing is drawn pressed.
  auto t = window_->beginTouch({10, 10});
  // The touch began on the left member, yet the right one is pressed as well: a group is pressed
  // as a whole.
  EXPECT_TRUE(view_->isPressed(right));
  EXPECT_FALSE(view_->isPressed(loose));
  window_->moveTouch(t, {10, 150});
  EXPECT_FALSE(view_->isPressed(left));
  // Coming back within range presses the group again, so leaving suspends the touch and does not
  // end it.
  window_->moveTouch(t, {10, 30});
  EXPECT_TRUE(view_->isPressed(left));
  window_->endTouch(t);
  EXPECT_FALSE(view_->isPressed(left));
}

TEST_F(UniviewTest, TapInfoComesFromTheTableOfTheListHoldingTheElement) {
  auto top = tappable({0, 0, 40, 20}, {});
  auto plain = tappable({0, 40, 40, 20}, touchInfo(2, "plain"));
  auto stray = tappable({0, 80, 40, 20}, {});
  stray->set("group", 7);  // no such group
  auto inner = tappable({0, 0, 40, 20}, {});
  auto sub = base::Dictionary::make({{"element_type", "UNSub"}, {"element_info", "sub-1"}});
  // The sub-list has a group table of its own, and its group 0 is unrelated to group 0 of the
  // outer list. Its element_info, "sub-1", is what the delegate receives as the sub-group id.
  sub->set("elements", list({inner, groupTable({{inner}}, {touchInfo(4, "inner group")})}));
  UniviewValue::setPoint(*sub, "offset", {100, 100});
  view_->setElements(list({top, plain, stray, sub, groupTable({{top}}, {touchInfo(1, "top group")})}));

  window_->tap({10, 10});
  window_->tap({10, 50});
  window_->tap({10, 90});
  // The inner element's frame starts at (0, 0) in its sub-list; the offset of (100, 100) puts it
  // under this point.
  window_->tap({110, 110});
  ASSERT_EQ(calls().size(), 4u);
  EXPECT_EQ(calls()[0].info, touchInfo(1, "top group"));
  EXPECT_EQ(calls()[1].info, touchInfo(2, "plain"));
  // An unknown group does not suppress the tap: the delegate is still called, with absent info.
  EXPECT_TRUE(calls()[2].info.isAbsent());
  EXPECT_EQ(calls()[3].info, touchInfo(4, "inner group"));
  EXPECT_EQ(calls()[3].subGroupId, Value("sub-1"));

  // Group 0 of the top list is not group 0 of the sub-list.
  auto t = window_->beginTouch({10, 10});
  EXPECT_TRUE(view_->isPressed(top));
  EXPECT_FALSE(view_->isPressed(inner));
  window_->cancelTouch(t);
}

TEST_F(UniviewTest, ElementsThatTakeNoTouchesLeaveThemToTheViewsBelow) {
  auto quiet = element("UNText", {0, 0, 100, 20});
  view_->setElements(list({quiet}));
  auto t = window_->beginTouch({10, 10});
  window_->endTouch(t);
  // Outside long-press mode a touch that meets no touchable element is not reported at all; the
  // next test shows the same miss reported as a tap without info.
  EXPECT_TRUE(calls().empty());
  EXPECT_FALSE(view_->isPressed(quiet));
}

TEST_F(UniviewTest, LongPressModeReportsMissesHoldsAndCancelledHolds) {
  view_->setSupportLongPressed(true);
  auto e = tappable({0, 0, 100, 20}, touchInfo(1, "name"));
  view_->setElements(list({e}));

  window_->tap({200, 150});  // no element under the finger
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].kind, "tap");
  EXPECT_TRUE(calls()[0].info.isAbsent());

  recorder_->calls.clear();
  auto held = window_->beginTouch({10, 10});
  advance(0.99);
  EXPECT_TRUE(calls().empty());
  // 0.99 + 0.02 seconds crosses the one-second mark at which a hold becomes a long press.
  advance(0.02);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].kind, "long");
  EXPECT_EQ(calls()[0].info, touchInfo(1, "name"));
  window_->endTouch(held);
  EXPECT_EQ(calls().size(), 1u);  // no tap after a long press

  recorder_->calls.clear();
  auto moved = window_->beginTouch({10, 10});
  advance(0.5);
  // Even a move of two points drops the pending hold for good. The finger then stays down for 1.5
  // seconds in all, and the release still counts as a plain tap.
  window_->moveTouch(moved, {12, 10});
  advance(1.0);
  window_->endTouch(moved);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].kind, "tap");
}

TEST_F(UniviewTest, ThePoolKeepsAHundredViewsMostRecentFirstByExactClass) {
  std::vector<std::shared_ptr<PoolView>> views;
  // One view more than the limit, so the first one returned, views[0], falls out of the pool.
  for (int i = 0; i < 101; ++i) {
    views.push_back(std::make_shared<PoolView>());
    view_->addSubview(views.back());
    Uniview::revokeUIView(views.back());
  }
  EXPECT_EQ(Uniview::reusePoolCount(), Uniview::kPoolLimit);
  EXPECT_EQ(views[5]->revoked, 1);
  EXPECT_EQ(views[5]->superview(), nullptr);

  EXPECT_NE(std::dynamic_pointer_cast<PoolViewChild>(Uniview::getCachedUIView<PoolViewChild>()), nullptr);
  EXPECT_EQ(Uniview::reusePoolCount(), Uniview::kPoolLimit);  // a subclass is made anew
  EXPECT_EQ(Uniview::getCachedUIView<PoolView>(), views[100]);
  // views[100] is already taken; these 98 calls take views[99] down to views[2], which leaves
  // views[1] as the last one.
  for (int i = 0; i < 98; ++i) Uniview::getCachedUIView<PoolView>();
  EXPECT_EQ(Uniview::getCachedUIView<PoolView>(), views[1]);
  EXPECT_EQ(Uniview::reusePoolCount(), 0u);
  // The vector still holds views[0], so a newly made view cannot share its address and the
  // comparison is reliable.
  EXPECT_NE(Uniview::getCachedUIView<PoolView>(), views[0]);  // pushed out by the 101st

  Uniview::revokeUIView(std::make_shared<UncachedView>());
  EXPECT_EQ(Uniview::reusePoolCount(), 0u);

  auto button = std::make_shared<ui::Button>();
  int taps = 0;
  button->addTarget(
      &taps, [&](ui::Control&) { ++taps; }, ui::kTouchUpInside | ui::kTouchDown);
  Uniview::revokeUIView(button);
  auto again = Uniview::getCachedUIView<ui::Button>();
  EXPECT_EQ(again, button);
  // Going into the pool strips the touch-up-inside action but leaves the touch-down one, though
  // both were added in a single call.
  EXPECT_EQ(again->actionCount(ui::kTouchUpInside), 0u);
  EXPECT_EQ(again->actionCount(ui::kTouchDown), 1u);

  Uniview::revokeUIView(std::make_shared<PoolView>());
  ui::Application::shared().receiveMemoryWarning();
  EXPECT_EQ(Uniview::reusePoolCount(), 0u);
}

TEST_F(UniviewTest, ViewElementsArePlacedTappedAndReturnedToThePool) {
  auto container = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 400));
  window_->addSubview(container);
  auto item = std::make_shared<Uniview>(gfx::Rect(10, 20, 300, 100));
  container->addSubview(item);
  item->setDelegate(recorder_);

  auto button = Uniview::getCachedUIView<UniviewButton>();
  button->setFrame({0, 0, 40, 40});
  button->setParam(touchInfo(1, "avatar"));
  auto behind = Uniview::getCachedUIView<PoolView>();
  behind->setFrame({5, 5, 10, 10});
  auto viewElement = [](const ui::ViewRef& v, long long z) {
    auto e = base::Dictionary::make({{"element_type", "UNView"}, {"view", base::Value(v)}});
    if (z != 0) e->set("z_index", z);
    return e;
  };
  auto elements = list({viewElement(button, 0), viewElement(behind, -1), viewElement(nullptr, 0)});
  item->setElements(elements);
  EXPECT_EQ(button->superview(), item.get());
  // A view with a negative z_index cannot lie inside the item and still be behind it, so it goes
  // into the item's superview, before the item. Its frame is shifted by the item's origin: (5, 5)
  // + (10, 20) = (15, 25).
  EXPECT_EQ(behind->superview(), container.get());
  EXPECT_EQ(behind->frame(), gfx::Rect(15, 25, 10, 10));
  // The element whose view is null is skipped, so three elements give two views.
  EXPECT_EQ(item->viewElements().size(), 2u);
  EXPECT_LT(std::find(container->subviews().begin(), container->subviews().end(), behind->ref()),
            std::find(container->subviews().begin(), container->subviews().end(), item->ref()));

  EXPECT_TRUE(window_->tapView(*button));
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].info, touchInfo(1, "avatar"));
  EXPECT_TRUE(calls()[0].subGroupId.isAbsent());

  // The same list again changes nothing; an equal new list places the views again.
  button->removeFromSuperview();
  item->setElements(elements);
  EXPECT_EQ(button->superview(), nullptr);
  item->setElements(base::Array::create(std::vector<base::Value>(elements->items())));
  EXPECT_EQ(button->superview(), item.get());

  item->setElements(list({}));
  EXPECT_EQ(button->superview(), nullptr);
  // The view placed in the container is taken back as well, although it was not a subview of the
  // item.
  EXPECT_EQ(behind->superview(), nullptr);
  EXPECT_EQ(Uniview::reusePoolCount(), 2u);
  recorder_->calls.clear();
  button->clicked();  // back in the pool it reports to nobody
  EXPECT_TRUE(calls().empty());
}

// Elements that describe their view instead of carrying it: the element-tree view
// makes the view when it takes the elements, keeps it while the element stays, and
// gives it back to the pool when the element goes or the view itself goes away.
TEST_F(UniviewTest, DescribedViewsAreMadeOnlyWhileShown) {
  int made = 0;
  auto recipe = [&made](gfx::Rect frame) {
    return UniviewViewRecipe::of([&made, frame] {
      // Counts the runs of the recipe, not new views: a run may be served from the pool, so the
      // count also rises when a pooled view is reused.
      ++made;
      auto view = Uniview::getCachedUIView<PoolView>();
      view->setFrame(frame);
      return view;
    });
  };
  auto described = [](std::shared_ptr<UniviewViewRecipe> r) {
    return base::Dictionary::make({{"element_type", "UNView"}, {"view", base::ObjectRef(std::move(r))}});
  };
  auto top = described(recipe({0, 0, 40, 40}));
  auto nested = described(recipe({5, 5, 10, 10}));
  auto sub = base::Dictionary::make({{"element_type", "UNSub"}, {"elements", list({nested})}});
  UniviewValue::setPoint(*sub, "offset", {100, 50});
  auto nothing = described(UniviewViewRecipe::of([]() -> ui::ViewRef { return nullptr; }));
  auto elements = list({top, sub, nothing});
  // Building and nesting the elements runs no recipe; that waits until a view takes the list.
  EXPECT_EQ(made, 0);

  view_->setElements(elements);
  // The recipe that returns null is not counted and adds no view, which leaves the top one and the
  // nested one.
  EXPECT_EQ(made, 2);
  ASSERT_EQ(view_->viewElements().size(), 2u);
  ASSERT_EQ(view_->subviews().size(), 2u);
  ui::ViewRef first = view_->subviews()[0], inner = view_->subviews()[1];
  EXPECT_EQ(inner->frame(), gfx::Rect(105, 55, 10, 10));  // the sub-list's offset, once

  // Pressed, or a new list holding the same elements: the same views, none made.
  view_->setHighLigthed(true);
  view_->setElements(list({top, sub}));
  EXPECT_EQ(made, 2);
  EXPECT_EQ(view_->subviews()[0], first);
  // Adding the sub-list's offset a second time to the kept view would have given (205, 105).
  EXPECT_EQ(inner->frame(), gfx::Rect(105, 55, 10, 10));

  // A second view showing the same list makes views of its own.
  auto other = std::make_shared<Uniview>();
  other->setElements(elements);
  EXPECT_EQ(made, 4);
  // Views belong to the element-tree view that made them, so a second one showing the same
  // elements does not take the first one's subviews away.
  EXPECT_EQ(first->superview(), view_.get());
  EXPECT_EQ(Uniview::reusePoolCount(), 0u);

  view_->setElements(list({}));
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(std::static_pointer_cast<PoolView>(first)->revoked, 1);
  EXPECT_EQ(Uniview::reusePoolCount(), 2u);
  // Destroying an element-tree view returns its views just as an empty list does: 2 already pooled
  // + 2 = 4.
  other.reset();
  EXPECT_EQ(Uniview::reusePoolCount(), 4u);

  // Shown again, the pool's views serve.
  view_->setElements(elements);
  // The recipes run twice more, and their two views come out of the four in the pool, leaving two.
  EXPECT_EQ(made, 6);
  EXPECT_EQ(Uniview::reusePoolCount(), 2u);
}

// A cell info keeps its list packed: shown, the list behaves as the one it was made
// from (a group's members are one element each, wherever the list holds them), and
// the same packed list given again keeps the views it shows.
TEST_F(UniviewTest, APackedListShowsAsTheListItWasMadeFrom) {
  int made = 0;
  auto recipe = UniviewViewRecipe::of([&made] {
    ++made;
    auto view = Uniview::getCachedUIView<PoolView>();
    view->setFrame({0, 100, 40, 40});
    return view;
  });
  base::ArrayRef elements;
  {
    // Held by nothing but the list when it is packed, as a laid-out item's are.
    auto left = tappable({0, 0, 40, 20}, {});
    auto right = tappable({200, 0, 40, 20}, {});
    auto described = base::Dictionary::make({{"element_type", "UNView"}, {"view", base::ObjectRef(recipe)}});
    elements = list({left, right, described, groupTable({{left, right}}, {touchInfo(1, "group")})});
  }
  const Value packed = PackedElements::pack(elements);
  // Drops the test's own reference, so what is shown next has to come from the packed value.
  elements.reset();

  view_->setCellElements(packed);
  EXPECT_EQ(made, 1);
  // Two members, the described view and the group table make four: members named in the table are
  // not added again.
  ASSERT_EQ(view_->elements()->count(), 4u);
  // Released within fifty points of the right member only: the group's table
  // knows the elements the list shows.
  drag({10, 10}, {150, 10});
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].info, touchInfo(1, "group"));
  auto t = window_->beginTouch({10, 10});
  // The touch is on the left element, while index 1 is the right one. It is pressed only if the
  // unpacked table refers to the very elements in the unpacked list.
  EXPECT_TRUE(view_->isPressed(view_->elements()->at(1).dictionaryValue()));
  window_->endTouch(t);

  const ui::ViewRef shown = view_->subviews().at(0);
  const base::ArrayRef list = view_->elements();
  view_->setCellElements(packed);
  EXPECT_EQ(view_->elements(), list);
  EXPECT_EQ(view_->subviews().at(0), shown);
  EXPECT_EQ(made, 1);

  // Another packed list, another list: its views are made for it.
  view_->setCellElements(PackedElements::pack(base::Array::make(
      {base::Dictionary::make({{"element_type", "UNView"}, {"view", base::ObjectRef(recipe)}})})));
  EXPECT_EQ(made, 2);
  // An absent value clears the view to an empty list, not to a null one.
  view_->setCellElements(Value());
  EXPECT_EQ(view_->elements()->count(), 0u);
}

TEST_F(UniviewTest, ATaggedViewGoesBackOnlyAfterTheLastHolderLetItGoForASecond) {
  auto tagged = Uniview::getCachedUIView<TaggedView>();
  // The tag was assigned when the view was handed out, before any element-tree view held it.
  EXPECT_EQ(Uniview::viewForUniviewTag(tagged->tag), tagged);
  auto e = base::Dictionary::make({{"element_type", "UNView"}, {"view", base::Value(tagged->ref())}});
  auto first = std::make_shared<Uniview>();
  auto second = std::make_shared<Uniview>();
  first->setElements(list({e}));
  second->setElements(list({e}));
  // The count is of holders, not superviews: both element-tree views hold the one view, although
  // it can have only one superview.
  EXPECT_EQ(tagged->retain, 2);

  first->setElements(list({}));
  second->setElements(list({}));
  EXPECT_EQ(tagged->retain, 0);
  EXPECT_EQ(tagged->superview(), nullptr);
  advance(0.5);
  first->setElements(list({e}));  // shown again within the second: stays out of the pool
  // This brings the time since the last release to 1.5 seconds, past the moment the view would
  // have gone back. Being held again called that off.
  advance(1.0);
  EXPECT_EQ(tagged->delayed, 0);

  // Destroying the holder counts as letting go, so a new one-second wait starts here.
  first.reset();
  advance(1.0);
  EXPECT_EQ(tagged->delayed, 1);
  // Once returned to the pool, the view can no longer be found by its old tag, although the object
  // itself is reused.
  EXPECT_EQ(Uniview::viewForUniviewTag(tagged->tag), nullptr);
  EXPECT_EQ(Uniview::getCachedUIView<TaggedView>(), tagged);
}

TEST_F(UniviewTest, ATaggedViewThatOutlivesItsPlacerReportsToNoOne) {
  auto tagged = Uniview::getCachedUIView<TaggedClickable>();
  auto e = base::Dictionary::make({{"element_type", "UNView"}, {"view", base::Value(tagged->ref())}});
  auto placer = std::make_shared<Uniview>();
  auto recorder = std::make_shared<Recorder>();
  placer->setDelegate(recorder);
  placer->setElements(list({e}));
  ASSERT_TRUE(tagged->handler);
  tagged->handler(*tagged);
  EXPECT_EQ(recorder->calls.size(), 1u);

  // Gone, its tagged view waits for its delayed revoke with the old handler, which
  // must not reach a later element-tree view made in its place.
  auto stale = tagged->handler;
  placer.reset();
  auto later = std::make_shared<Uniview>();
  later->setDelegate(recorder);
  stale(*tagged);
  EXPECT_EQ(recorder->calls.size(), 1u);
  // Placing the view again connects it to the new owner, so the next tap is the second call
  // recorded.
  later->setElements(list({e}));
  tagged->handler(*tagged);
  EXPECT_EQ(recorder->calls.size(), 2u);
  later.reset();
  // Lets the delayed revoke started by the reset run inside this test instead of leaving it
  // pending.
  advance(1.0);
}

TEST_F(UniviewTest, KeysFindTheirTagInTheCurrentContextOnly) {
  // The two integers serve only by their addresses, which name the contexts; their values are not
  // used.
  int contextA = 0, contextB = 0;
  Uniview::setContext(&contextA);
  Uniview::setTag(42, "avatar");
  EXPECT_EQ(Uniview::getTagByKey("avatar"), 42);
  Uniview::setContext(&contextB);
  // A key set in another context reads as unknown, which is reported as -1.
  EXPECT_EQ(Uniview::getTagByKey("avatar"), -1);
  Uniview::setContext(nullptr);  // nothing changes
  Uniview::setContext(&contextA);
  EXPECT_EQ(Uniview::getTagByKey("avatar"), 42);
}

TEST_F(UniviewTest, RichTextIsReadBackInDrawingOrderThroughSubLists) {
  auto a = element("UNText", {0, 0, 10, 10}, 1);
  a->set("text", "a");
  auto b = element("UNText", {20, 0, 10, 10});
  b->set("text", "b");
  auto face = element("UNImage", {40, 0, 10, 10});
  face->set("text", "(#smile)");
  auto sub = base::Dictionary::make({{"element_type", "UNSub"}, {"element_info", "s"}});
  sub->set("elements", list({face}));
  UniviewValue::setPoint(*sub, "offset", {0, 30});
  view_->setElements(list({a, b, sub}));
  // Drawing order puts b first, then the sub-list's face, then a, which has z_index 1. An image
  // contributes its text, here the face code.
  EXPECT_EQ(view_->getRichString({}), "b(#smile)a");
  EXPECT_EQ(view_->getRichString("s"), "(#smile)");
  // An unknown sub-list id gives no value at all, which callers can tell apart from an empty
  // string.
  EXPECT_EQ(view_->getRichString("none"), std::nullopt);
  // The union of all the frames: the face at (40, 0) moves down by the offset of 30 and so sets
  // the right edge at 50 and the bottom at 40.
  EXPECT_EQ(view_->getRichTextRect({}), gfx::Rect(0, 0, 50, 40));
  EXPECT_EQ(view_->getRichTextRect("s"), gfx::Rect(40, 30, 10, 10));
}

TEST(UniviewCastTest, AnswersAsDynamicCastForMoreClassesThanItRemembers) {
  const auto views = castProbes(std::make_index_sequence<48>());
  // The later rounds ask again about classes already answered, so an answer kept for one class and
  // given for another would show up as a mismatch. For the plain probes the expected answer is
  // null.
  for (int round = 0; round < 3; ++round) {
    for (const auto& view : views) {
      EXPECT_EQ(univiewCast<UniviewCacheable>(view.get()), dynamic_cast<UniviewCacheable*>(view.get()));
      EXPECT_EQ(univiewCast<ui::View>(static_cast<base::Object*>(view.get())), view.get());
    }
  }
}

}  // namespace
