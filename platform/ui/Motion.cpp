/*
 * Plays a shake through the main run loop, with one shared state for the whole program. perform()
 * tells the window, sends the first reading directly and schedules end(), while nextReading()
 * keeps rescheduling itself. Both are queued under the same owner, which lets end() drop a reading
 * that is still waiting.
 */
#include "platform/ui/Motion.h"

#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

struct ShakeState {
  bool shaking = false;
  int reading = 0;
  std::weak_ptr<Window> window;  // the key window when the shake began
};

ShakeState& state() {
  static base::Singleton<ShakeState> s;
  return *s;
}

const char* const kOwner = "ui::Shake";

void nextReading() {
  auto& s = state();
  if (!s.shaking) return;
  auto& accelerometer = Accelerometer::shared();
  double sign = s.reading % 2 == 0 ? 1 : -1;
  accelerometer.report({sign * Shake::kPeak, 0.3 * sign, -1, base::Clock::nowSeconds()});
  ++s.reading;
  // At the default interval of 0.1 s five readings go out, at about 0 to 0.4 s; then 5 * 0.1 is no
  // longer below 0.5.
  if (s.reading * accelerometer.updateInterval() < Shake::kDuration)
    base::RunLoop::main().callLater(kOwner, accelerometer.updateInterval(), nextReading, "reading");
}

void end() {
  auto& s = state();
  s.shaking = false;
  base::RunLoop::main().cancelCalls(kOwner);
  // A window destroyed during the shake is skipped.
  if (auto window = s.window.lock()) window->motionEnded(kMotionShake);
  s.window.reset();
}

}  // namespace

Accelerometer& Accelerometer::shared() {
  static base::Singleton<Accelerometer> accelerometer([] { return new Accelerometer; });
  return *accelerometer;
}

// The floor also bounds a shake to about 50 readings.
void Accelerometer::setUpdateInterval(double seconds) { updateInterval_ = std::max(0.01, seconds); }

void Accelerometer::report(const Acceleration& acceleration) {
  if (auto d = delegate_.lock()) d->accelerometerDidAccelerate(*this, acceleration);
}

void Shake::perform() {
  auto& s = state();
  if (s.shaking) return;
  auto window = Application::shared().keyWindowRef();
  s.shaking = true;
  s.reading = 0;
  s.window = window;
  if (window) window->motionBegan(kMotionShake);
  nextReading();
  base::RunLoop::main().callLater(kOwner, kDuration, end, "end");
}

bool Shake::isShaking() { return state().shaking; }

}  // namespace ui
