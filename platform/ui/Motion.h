#pragma once

// Shaking the phone, without a phone.
//
// A shake reaches the application the two ways the phone gives it: the key window's
// motionBegan and motionEnded (kMotionShake), and readings of the shared
// accelerometer while the device moves. Shake::perform() makes one: the motion
// begins at once, the accelerometer reports a strong back-and-forth reading every
// update interval for kDuration seconds (more than 1.5 g on the x axis), then the
// motion ends. The desktop window performs one on its key chord (Ctrl+Shift+S) and
// the driver on its command. Timing follows the Clock, so tests advance a manual
// clock. Main thread only.

#include <memory>

namespace ui {

class Window;

enum MotionSubtype : int { kMotionNone = 0, kMotionShake = 1 };

struct Acceleration {
  double x = 0, y = 0, z = 0;  // in g
  double timestamp = 0;        // Clock seconds
};

class Accelerometer;

class AccelerometerDelegate {
 public:
  virtual ~AccelerometerDelegate() = default;
  virtual void accelerometerDidAccelerate(Accelerometer& accelerometer, const Acceleration& acceleration) = 0;
};

// The device's one accelerometer. Readings reach the delegate (held weakly) only
// while the device moves: a desk never shakes.
class Accelerometer {
 public:
  static Accelerometer& shared();
  double updateInterval() const { return updateInterval_; }
  // Seconds between readings, at least 0.01.
  void setUpdateInterval(double seconds);
  void setDelegate(std::weak_ptr<AccelerometerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<AccelerometerDelegate> delegate() const { return delegate_.lock(); }
  // A reading, as the hardware reports it.
  void report(const Acceleration& acceleration);

 private:
  Accelerometer() = default;
  double updateInterval_ = 0.1;
  std::weak_ptr<AccelerometerDelegate> delegate_;
};

class Shake {
 public:
  static constexpr double kDuration = 0.5;
  static constexpr double kPeak = 2.0;  // g

  // One shake of the device, delivered to the key window. A shake while another
  // is under way is part of it.
  static void perform();
  static bool isShaking();
};

}  // namespace ui
