#include <gtest/gtest.h>

#include "platform/ui/Keyboard.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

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
      {{100, 600}, 1, false, 0, 0},     // nothing can move further up
  };
  for (const auto& c : steps) {
    EXPECT_EQ(mouse.wheel(*window, c.pixel, 0, c.dy), c.moved);
    EXPECT_EQ(inner->contentOffset().y, c.innerY);
    EXPECT_EQ(outer->contentOffset().y, c.outerY);
  }
  inner->setScrollEnabled(false);
  outer->setScrollEnabled(false);
  EXPECT_FALSE(mouse.wheel(*window, {100, 100}, 0, -1));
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
