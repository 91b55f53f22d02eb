#pragma once

// The application window. A shake posts "ZADeviceShakeBegan" when it begins and
// "ZADeviceShake" when it ends, with the window as object; screens listen.

#include "platform/ui/Window.h"

class ZAMotionWindow : public ui::Window {
 public:
  static constexpr const char* kShakeBegan = "ZADeviceShakeBegan";
  static constexpr const char* kShake = "ZADeviceShake";
  // Motion event subtypes; only a shake is heard.
  enum MotionSubtype { kMotionNone = 0, kMotionShake = 1 };

  using ui::Window::Window;

  void motionBegan(int subtype) override;
  void motionEnded(int subtype) override;
  void motionCancelled(int) override {}
};
