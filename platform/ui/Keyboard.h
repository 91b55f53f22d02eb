#pragma once

// The on-screen keyboard, as far as screens see it: notifications when it will
// show or hide, with its frames (screen coordinates) and the slide's duration in
// the user info. It is 216 points tall and rises from the bottom of the screen.
// In a desktop window the typing comes from the computer's own keyboard and none
// is drawn: its frames are then empty at the bottom edge, so that bars which
// follow the keyboard stay docked at the bottom.

#include <functional>
#include <string>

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
  // Whether a keyboard is drawn on the screen (yes, as on a phone, until a desktop
  // window says otherwise).
  static void setOnScreen(bool onScreen);
  static bool isOnScreen();
  // The height its frames have: kHeight on screen, 0 otherwise.
  static double height();
  // Posts the will and did notifications (the did pair follows at once).
  static void show();
  static void hide();

  // Keys of a computer's keyboard that move the caret (with Shift, select) or
  // use the clipboard.
  enum class EditKey { Left, Right, Up, Down, Home, End, SelectAll, Copy, Cut, Paste };

  // What typing on the keyboard does to the input that has it.
  struct Typing {
    std::function<bool(const std::string&)> insertText;
    std::function<void()> deleteBackward;
    std::function<void()> pressReturn;
    std::function<void(EditKey, bool extend)> editKey;
  };

  // The one text input that has the keyboard (the first responder). An input that
  // takes it over makes the previous one resign without the keyboard going down.
  static void becameFirstResponder(const void* input, std::function<void()> resign, Typing typing = {});
  // Lowers the keyboard when `input` had it (unless another input is taking over).
  static void resignedFirstResponder(const void* input);
  static const void* firstResponder();
  // Keys typed on a hardware keyboard (UTF-8 text, committed input-method text,
  // backspace, return) go to the first responder. Each answers whether an input
  // had the keyboard.
  static bool typeText(const std::string& text);
  static bool typeBackspace();
  static bool typeReturn();
  static bool typeEditKey(EditKey key, bool extendSelection = false);
  static gfx::Rect frameFromUserInfo(const base::DictionaryRef& info, const char* key);
};

}  // namespace ui
