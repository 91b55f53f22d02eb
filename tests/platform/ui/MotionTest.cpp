#include <gtest/gtest.h>

#include <vector>

#include "platform/base/ManualClock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Motion.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace ui {
namespace {

struct MotionLog : Window {
  using Window::Window;
  std::vector<std::string> log;
  void motionBegan(int subtype) override { log.push_back("began " + std::to_string(subtype)); }
  void motionEnded(int subtype) override { log.push_back("ended " + std::to_string(subtype)); }
};

struct Readings : AccelerometerDelegate {
  std::vector<Acceleration> seen;
  void accelerometerDidAccelerate(Accelerometer&, const Acceleration& a) override { seen.push_back(a); }
};

// The contact shake's own test: a reading counts when one axis reaches 1.5 g.
bool isShake(const Acceleration& a) {
  return std::fabs(a.x) >= 1.5 || std::fabs(a.y) >= 1.5 || std::fabs(a.z) >= 1.5;
}

TEST(Shake, BeginsAndEndsOnTheKeyWindowWithStrongReadingsBetween) {
  testing_support::ScopedManualClock clock;
  auto window = View::make<MotionLog>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto readings = std::make_shared<Readings>();
  Accelerometer::shared().setDelegate(readings);
  Accelerometer::shared().setUpdateInterval(0.1);

  Shake::perform();
  Shake::perform();  // part of the same shake
  EXPECT_TRUE(Shake::isShaking());
  EXPECT_EQ(window->log, std::vector<std::string>{"began 1"});
  ASSERT_EQ(readings->seen.size(), 1u);
  for (int step = 0; step < 10; ++step) {
    clock->advance(0.1);
    base::RunLoop::main().runUntilIdle();
  }
  EXPECT_FALSE(Shake::isShaking());
  EXPECT_EQ(window->log, (std::vector<std::string>{"began 1", "ended 1"}));
  ASSERT_EQ(readings->seen.size(), 5u);  // every 0.1 s for 0.5 s
  for (const auto& a : readings->seen) EXPECT_TRUE(isShake(a));
  EXPECT_GT(readings->seen[0].x * readings->seen[1].x, -100);
  EXPECT_LT(readings->seen[0].x * readings->seen[1].x, 0);  // back and forth

  // A delegate that has gone hears nothing; the window still does.
  readings.reset();
  Shake::perform();
  clock->advance(1);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(window->log.size(), 4u);
}

}  // namespace
}  // namespace ui
