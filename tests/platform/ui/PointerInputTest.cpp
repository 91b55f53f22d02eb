#include <gtest/gtest.h>

#include "platform/base/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace ui {
namespace {

struct Recorder : View {
  using View::View;
  void touchesBegan(const TouchSet& t, const Event&) override { log("began", t); }
  void touchesMoved(const TouchSet& t, const Event&) override { log("moved", t); }
  void touchesEnded(const TouchSet& t, const Event&) override { log("ended", t); }
  void touchesCancelled(const TouchSet& t, const Event&) override { log("cancelled", t); }
  void log(const char* phase, const TouchSet& t) {
    gfx::Point p = t.front()->locationInView(nullptr);
    phases.push_back(std::string(phase) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) +
                     " x" + std::to_string(t.front()->tapCount()));
  }
  std::vector<std::string> phases;
};

TEST(PointerInput, TheMouseIsAFingerInPointsOfTheWindow) {
  auto window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto target = View::make<Recorder>(gfx::Rect(100, 100, 100, 100));
  window->addSubview(target);
  PointerInput mouse(2);

  mouse.drag({250, 250});  // no button down: nothing
  mouse.press(*window, {250, 260}, 2);
  mouse.press(*window, {10, 10});  // a second press while down begins nothing
  mouse.drag({300, 300});
  mouse.drag({600, 900});  // dragged out of the view: it keeps the touch
  mouse.release({610, 910});
  mouse.release({610, 910});
  EXPECT_EQ(target->phases, (std::vector<std::string>{"began 125,130 x2", "moved 150,150 x2",
                                                      "moved 300,450 x2", "ended 305,455 x2"}));

  // A lost window focus cancels the touch; at scale 1 pixels are points.
  target->phases.clear();
  PointerInput half(1);
  half.press(*window, {150, 150});
  half.cancel();
  EXPECT_FALSE(half.isPressed());
  EXPECT_EQ(target->phases, (std::vector<std::string>{"began 150,150 x1", "cancelled 150,150 x1"}));

  // The desktop shows the whole screen: a window below the status bar takes the
  // pixels from its frame on, in its own coordinates.
  target->phases.clear();
  window->setFrame({0, 20, 320, 460});
  half.press(*window, {150, 150});
  half.release({150, 150});
  window->setBounds({0, 20, 320, 460});  // bounds that start at 20: window and screen points agree
  half.press(*window, {150, 150});
  half.release({150, 150});
  EXPECT_EQ(target->phases, (std::vector<std::string>{"began 150,130 x1", "ended 150,130 x1",
                                                      "began 150,150 x1", "ended 150,150 x1"}));
}

TEST(PointerInput, AClickIsATapAndADragPastTheThresholdIsAPan) {
  auto window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto view = View::make(gfx::Rect(0, 0, 320, 480));
  window->addSubview(view);
  int taps = 0, pans = 0;
  view->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) ++taps;
  }));
  view->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
    if (g.state() == GestureState::Began) ++pans;
  }));
  PointerInput mouse(2);
  // A click that wobbles by a few pixels is still a tap.
  mouse.press(*window, {200, 200});
  mouse.drag({206, 204});
  mouse.release({206, 204});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(pans, 0);
  // 30 pixels at scale 2 are 15 points: past the pan's 10.
  mouse.press(*window, {200, 200});
  mouse.drag({200, 215});
  EXPECT_EQ(pans, 0);
  mouse.drag({200, 230});
  mouse.release({200, 230});
  EXPECT_EQ(pans, 1);
  EXPECT_EQ(taps, 1);
}

TEST(PointerInput, TheWheelScrollsTheNearestScrollViewThatCanStillMove) {
  auto window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto outer = View::make<ScrollView>(gfx::Rect(0, 0, 320, 480));
  outer->setContentSize({320, 1000});
  auto inner = View::make<ScrollView>(gfx::Rect(0, 0, 320, 200));
  inner->setContentSize({320, 300});
  auto plain = View::make(gfx::Rect(0, 0, 320, 300));
  inner->addSubview(plain);
  outer->addSubview(inner);
  window->addSubview(outer);
  PointerInput mouse(2);

  struct Case {
    gfx::Point pixel;
    double dy;
    bool moved;
    double innerY, outerY;
  };
  const Case steps[] = {
      {{100, 100}, -1, true, 40, 0},    // towards the user: the inner list shows what lies below
      {{100, 100}, -2, true, 100, 0},   // stops at its end
      {{100, 100}, -1, true, 100, 40},  // at its end: the outer one moves
      {{100, 100}, 3, true, 0, 40},     // back up: the inner one first, clamped at its top
      {{100, 600}, 5, true, 0, 0},      // below the inner list: the outer one, clamped at its top
  };
  for (const auto& c : steps) {
    EXPECT_EQ(mouse.wheel(*window, c.pixel, 0, c.dy), c.moved);
    EXPECT_EQ(inner->contentOffset().y, c.innerY);
    EXPECT_EQ(outer->contentOffset().y, c.outerY);
  }
  outer->setBounces(false);
  EXPECT_FALSE(mouse.wheel(*window, {100, 600}, 0, 1));  // nothing can move further up
  inner->setScrollEnabled(false);
  outer->setScrollEnabled(false);
  EXPECT_FALSE(mouse.wheel(*window, {100, 100}, 0, -1));
}

struct DragLog : ScrollViewDelegate {
  std::vector<std::string> calls;
  void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("begin"); }
  void scrollViewDidEndDragging(ScrollView& s, bool) override {
    calls.push_back("end " + std::to_string(int(s.contentOffset().y)));
  }
};

// Up at the top the wheel pulls a list down as a finger would, far enough for a
// refresh header to trigger, and lets go once the wheel rests.
TEST(PointerInput, TheWheelPullsAListDownPastItsTopAndLetsGoWhenItRests) {
  testing_support::ScopedManualClock clock;
  auto window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto list = View::make<ScrollView>(gfx::Rect(0, 0, 320, 480));
  list->setContentSize({320, 1000});
  auto panel = View::make<ScrollView>(gfx::Rect(0, 0, 320, 100));
  panel->setContentSize({960, 100});
  list->addSubview(panel);
  window->addSubview(list);
  DragLog log;
  list->setDelegate(&log);
  PointerInput mouse(1);

  for (int step = 0; step < 4; ++step) {
    EXPECT_TRUE(mouse.wheel(*window, {100, 300}, 0, 1));
    clock->advance(0.1);  // turns closer together than the rest
    base::RunLoop::current().runUntilIdle();
  }
  EXPECT_TRUE(list->isDragging());
  EXPECT_EQ(list->contentOffset().y, -80);  // 160 points of wheel at half speed
  EXPECT_EQ(log.calls, std::vector<std::string>{"begin"});
  clock->advance(ScrollView::kWheelRestSeconds);
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"begin", "end -80"}));
  clock->advance(0.3);
  base::RunLoop::current().runUntilIdle();
  EXPECT_FALSE(list->isDragging());
  EXPECT_EQ(list->contentOffset().y, 0);

  // Over a sideways panel the wheel pulls the list around it, never the panel.
  EXPECT_TRUE(mouse.wheel(*window, {100, 50}, 0, 1));
  EXPECT_EQ(panel->contentOffset().y, 0);
  EXPECT_EQ(list->contentOffset().y, -20);
  list->setDelegate(nullptr);
}

// A drag that begins on a button (content that keeps its touches) scrolls the list
// around it and cancels the button; a click stays a click; content with a pan of its
// own keeps its drags.
TEST(PointerInput, ADragAnywhereInAListScrollsItUnlessAControlUnderItTakesTheDrag) {
  testing_support::ScopedManualClock clock;  // no fling: the list rests where it is let go
  auto window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto list = View::make<ScrollView>(gfx::Rect(0, 0, 320, 480));
  list->setContentSize({320, 1000});
  window->addSubview(list);
  auto button = View::make<Button>(ButtonType::Custom, gfx::Rect(0, 100, 320, 100));
  list->addSubview(button);
  std::vector<std::string> events;
  button->addTarget(
      nullptr, [&](Control&) { events.push_back("up"); }, kTouchUpInside);
  button->addTarget(
      nullptr, [&](Control&) { events.push_back("cancel"); }, kTouchCancel);
  auto panned = View::make(gfx::Rect(0, 300, 320, 100));
  list->addSubview(panned);
  int pans = 0;
  panned->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
    if (g.state() == GestureState::Began) ++pans;
  }));
  PointerInput mouse(1);
  auto drag = [&](double x, double y, double dy) {
    mouse.press(*window, {x, y});
    for (double moved = 2; moved <= std::abs(dy); moved += 2) mouse.drag({x, y + (dy < 0 ? -moved : moved)});
    mouse.release({x, y + dy});
  };

  drag(160, 150, -4);  // a wobbling click
  EXPECT_EQ(events, std::vector<std::string>{"up"});
  EXPECT_EQ(list->contentOffset().y, 0);

  drag(160, 150, -60);  // up by 60 from the button: the list follows the whole way
  EXPECT_EQ(events, (std::vector<std::string>{"up", "cancel"}));
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(list->contentOffset().y, 60);
  EXPECT_FALSE(list->isDragging());

  drag(160, 300, -40);  // the panned view lies at 240 now
  EXPECT_EQ(pans, 1);
  EXPECT_EQ(list->contentOffset().y, 60);

  // Up and down on a sideways panel (a banner) is the list's.
  auto panel = View::make<ScrollView>(gfx::Rect(0, 420, 320, 60));
  panel->setContentSize({960, 60});
  panel->setPagingEnabled(true);
  list->addSubview(panel);
  drag(160, 390, -40);
  EXPECT_EQ(list->contentOffset().y, 100);
  EXPECT_EQ(panel->contentOffset().x, 0);
}

TEST(KeyboardTyping, KeysReachTheFirstResponderOnly) {
  auto window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto field = View::make<TextField>(gfx::Rect(10, 10, 200, 30));
  auto view = View::make<TextView>(gfx::Rect(10, 50, 200, 100));
  window->addSubview(field);
  window->addSubview(view);
  struct Returns : TextFieldDelegate {
    bool textFieldShouldReturn(TextField&) override {
      ++count;
      return true;
    }
    int count = 0;
  } returns;
  field->setDelegate(&returns);

  EXPECT_FALSE(Keyboard::typeText("lost"));  // nobody has the keyboard
  field->becomeFirstResponder();
  EXPECT_TRUE(Keyboard::typeText("demo@"));
  Keyboard::typeText("桔瓦😀");  // an input method's committed text, a pair of UTF-16 units
  Keyboard::typeBackspace();
  Keyboard::typeReturn();
  EXPECT_EQ(field->text(), "demo@桔瓦");
  EXPECT_EQ(returns.count, 1);

  view->becomeFirstResponder();
  Keyboard::typeText("a");
  Keyboard::typeReturn();
  Keyboard::typeText("b");
  EXPECT_EQ(view->text(), "a\nb");
  EXPECT_EQ(field->text(), "demo@桔瓦");
  view->resignFirstResponder();
  EXPECT_FALSE(Keyboard::typeBackspace());
  EXPECT_EQ(view->text(), "a\nb");
}

}  // namespace
}  // namespace ui
