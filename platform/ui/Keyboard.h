#pragma once

// The on-screen keyboard, as far as screens see it: notifications when it will
// show or hide, with its frames (screen coordinates) and the slide's duration in
// the user info. It is 216 points tall and rises from the bottom of the screen.

#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

namespace ui {

class Keyboard {
 public:
  static constexpr const char* kWillShow = "KeyboardWillShowNotification";
  static constexpr const char* kDidShow = "KeyboardDidShowNotification";
  static constexpr const char* kWillHide = "KeyboardWillHideNotification";
  static constexpr const char* kDidHide = "KeyboardDidHideNotification";
  // User-info keys: frames as {"X","Y","Width","Height"} dictionaries, duration in seconds.
  static constexpr const char* kFrameBeginKey = "KeyboardFrameBeginUserInfoKey";
  static constexpr const char* kFrameEndKey = "KeyboardFrameEndUserInfoKey";
  static constexpr const char* kDurationKey = "KeyboardAnimationDurationUserInfoKey";
  static constexpr double kHeight = 216;
  static constexpr double kDuration = 0.25;

  static bool isVisible();
  // Posts the will and did notifications (the did pair follows at once).
  static void show();
  static void hide();
  static gfx::Rect frameFromUserInfo(const base::DictionaryRef& info, const char* key);
};

}  // namespace ui
