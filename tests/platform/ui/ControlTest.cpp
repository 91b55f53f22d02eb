#include <gtest/gtest.h>

#include "platform/ui/Control.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// A window with one 100 x 40 control at (10, 10) whose events are logged.
struct Fixture {
  std::shared_ptr<Window> window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<Control> control = View::make<Control>(gfx::Rect(10, 10, 100, 40));
  std::vector<std::string> log;
  Fixture() {
    window->makeKeyAndVisible();
    window->addSubview(control);
    const std::pair<unsigned, const char*> names[] = {
        {kTouchDown, "down"},          {kTouchDownRepeat, "repeat"},
        {kTouchDragInside, "drag-in"}, {kTouchDragOutside, "drag-out"},
        {kTouchDragEnter, "enter"},    {kTouchDragExit, "exit"},
        {kTouchUpInside, "up-in"},     {kTouchUpOutside, "up-out"},
        {kTouchCancel, "cancel"}};
    for (auto [event, name] : names)
      control->addTarget(
          this, [this, name = std::string(name)](Control&) { log.push_back(name); }, event);
  }
  std::string events() {
    std::string s;
    for (auto& e : log) s += (s.empty() ? "" : " ") + e;
    log.clear();
    return s;
  }
};

TEST(Control, TapSendsTouchDownThenTouchUpInside) {
  Fixture f;
  EXPECT_TRUE(f.window->tapView(*f.control));
  EXPECT_EQ(f.events(), "down up-in");
  f.window->tap({60, 30}, 2);
  EXPECT_EQ(f.events(), "down repeat up-in");
  // Outside the control nothing is sent.
  f.window->tap({200, 300});
  EXPECT_EQ(f.events(), "");
}

// A tap recogniser on the background (one that ends editing) does not take a single
// tap on a control: the first click on a button acts.
TEST(Control, ASingleTapOnAControlIsTheControlsNotABackgroundTapRecognisers) {
  Fixture f;
  int backgroundTaps = 0;
  f.window->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) ++backgroundTaps;
  }));
  EXPECT_TRUE(f.window->tapView(*f.control));
  EXPECT_EQ(f.events(), "down up-in");
  EXPECT_EQ(backgroundTaps, 0);
  f.window->tap({200, 300});
  EXPECT_EQ(backgroundTaps, 1);
  // A disabled control is background.
  f.control->setEnabled(false);
  f.window->tapView(*f.control);
  EXPECT_EQ(backgroundTaps, 2);
}

TEST(Control, DraggingOutAndBackTracksInsideWithSlop) {
  Fixture f;
  TouchRef t = f.window->beginTouch({20, 20});
  EXPECT_TRUE(f.control->isHighlighted());
  f.window->moveTouch(t, {150, 20});  // 30 points past the edge: still inside
  f.window->moveTouch(t, {250, 20});  // beyond 70 points: outside
  EXPECT_FALSE(f.control->isHighlighted());
  f.window->moveTouch(t, {100, 20});
  f.window->moveTouch(t, {250, 20});
  f.window->endTouch(t);
  EXPECT_EQ(f.events(), "down drag-in drag-out exit drag-in enter drag-out exit up-out");
  EXPECT_FALSE(f.control->isTracking());

  t = f.window->beginTouch({20, 20});
  f.window->cancelTouch(t);
  f.window->endTouch(t);  // a finished touch is not delivered again
  EXPECT_EQ(f.events(), "down cancel");
  EXPECT_FALSE(f.control->isHighlighted());
}

TEST(Control, StatesAndTargets) {
  Fixture f;
  f.control->setSelected(true);
  f.control->setEnabled(false);
  EXPECT_EQ(f.control->state(), kStateSelected | kStateDisabled);
  f.window->tapView(*f.control);
  EXPECT_EQ(f.events(), "");  // disabled controls ignore touches
  f.control->setEnabled(true);

  // An action may remove registrations while actions are being sent.
  int other = 0;
  f.control->addTarget(
      &other,
      [&](Control& c) {
        c.removeTarget(&f);
        ++other;
      },
      kTouchUpInside);
  f.window->tapView(*f.control);
  EXPECT_EQ(f.events(), "down up-in");
  EXPECT_EQ(other, 1);
  f.window->tapView(*f.control);
  EXPECT_EQ(f.events(), "");
  EXPECT_EQ(other, 2);
  EXPECT_EQ(f.control->actionCount(), 1u);

  f.control->sendActionsForControlEvents(kValueChanged);
  EXPECT_EQ(other, 2);
  f.control->removeTarget(nullptr);
  EXPECT_EQ(f.control->actionCount(), 0u);
}

TEST(Touch, LocationsFollowTheViewAndEventsBubbleToTheSuperview) {
  struct Recorder : View {
    using View::View;
    std::vector<gfx::Point> began;
    int ended = 0;
    void touchesBegan(const TouchSet& touches, const Event&) override {
      began.push_back(touches.front()->locationInView(this));
    }
    void touchesEnded(const TouchSet&, const Event&) override { ++ended; }
  };
  auto window = View::make<Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto parent = View::make<Recorder>(gfx::Rect(100, 100, 100, 100));
  auto child = View::make(gfx::Rect(10, 10, 20, 20));  // plain view: passes touches up
  window->addSubview(parent);
  parent->addSubview(child);
  TouchRef t = window->beginTouch({115, 120});
  EXPECT_EQ(t->view().get(), child.get());
  EXPECT_EQ(t->locationInView(child.get()), (gfx::Point{5, 10}));
  ASSERT_EQ(parent->began.size(), 1u);
  EXPECT_EQ(parent->began[0], (gfx::Point{15, 20}));
  window->moveTouch(t, {300, 300});  // far away: still the child's touch
  EXPECT_EQ(t->previousLocationInView(nullptr), (gfx::Point{115, 120}));
  window->endTouch(t);
  EXPECT_EQ(parent->ended, 1);
  EXPECT_EQ(t->phase(), TouchPhase::Ended);
}

}  // namespace
}  // namespace ui
