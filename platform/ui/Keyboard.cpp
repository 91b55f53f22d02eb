/*
 * Keeps one record of which input has the keyboard and whether it is up, and tells the rest of the
 * program through notifications. An input registers with callbacks; typed keys are passed to
 * these, and a newcomer first makes the old input resign. Showing and hiding change the visible
 * state only, so after a plain hide() keys still reach the registered input.
 */
#include "platform/ui/Keyboard.h"

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {
bool visible = false;
bool onScreen = true;
// Serves as an identity to compare and hand back; it is not dereferenced here.
const void* responder = nullptr;
std::function<void()> resignResponder;
Keyboard::Typing typing;
bool handingOver = false;

base::Value rectValue(const gfx::Rect& r) {
  return base::Dictionary::make({{"X", r.x()}, {"Y", r.y()}, {"Width", r.width()}, {"Height", r.height()}});
}

void post(const char* will, const char* did, const gfx::Rect& begin, const gfx::Rect& end) {
  auto info = base::Dictionary::make({{Keyboard::kFrameBeginKey, rectValue(begin)},
                                      {Keyboard::kFrameEndKey, rectValue(end)},
                                      {Keyboard::kDurationKey, Keyboard::kDuration}});
  auto& center = base::NotificationCenter::defaultCenter();
  center.post(will, {}, info);
  center.post(did, {}, info);
}
}  // namespace

bool Keyboard::isVisible() { return visible; }

void Keyboard::setOnScreen(bool on) { onScreen = on; }

bool Keyboard::isOnScreen() { return onScreen; }

double Keyboard::height() { return onScreen ? kHeight : 0; }

void Keyboard::show() {
  if (visible) return;
  // Set before posting, so an observer that asks isVisible() gets the new state.
  visible = true;
  auto s = Screen::main().bounds();
  double h = height();
  // On a 320 x 480 screen the frame goes from y 480 to y 264, 216 high; with no keyboard drawn
  // both frames are at y 480 with height 0.
  post(kWillShow, kDidShow, {0, s.height(), s.width(), h}, {0, s.height() - h, s.width(), h});
}

void Keyboard::hide() {
  if (!visible) return;
  visible = false;
  auto s = Screen::main().bounds();
  double h = height();
  post(kWillHide, kDidHide, {0, s.height() - h, s.width(), h}, {0, s.height(), s.width(), h});
}

void Keyboard::becameFirstResponder(const void* input, std::function<void()> resign, Typing keys) {
  if (responder && responder != input) {
    // Moved out first: resigning normally leads to resignedFirstResponder(), which clears
    // resignResponder and would destroy the function while it runs.
    auto previous = std::move(resignResponder);
    handingOver = true;
    if (previous) previous();
    handingOver = false;
  }
  responder = input;
  resignResponder = std::move(resign);
  typing = std::move(keys);
  show();
}

void Keyboard::resignedFirstResponder(const void* input) {
  // A late resignation from an input that has already been replaced must not take the keyboard
  // from its successor.
  if (responder != input) return;
  responder = nullptr;
  resignResponder = nullptr;
  typing = {};
  if (!handingOver) hide();
}

const void* Keyboard::firstResponder() { return responder; }

// Each call works on a copy: typing may make the input resign, which clears `typing`.
bool Keyboard::typeText(const std::string& text) {
  if (!responder || text.empty()) return false;
  // The callback's own answer is dropped: true means that an input had the keyboard, even if it
  // set no callback.
  if (auto insert = typing.insertText) insert(text);
  return true;
}

bool Keyboard::typeBackspace() {
  if (!responder) return false;
  if (auto erase = typing.deleteBackward) erase();
  return true;
}

bool Keyboard::typeReturn() {
  if (!responder) return false;
  if (auto press = typing.pressReturn) press();
  return true;
}

bool Keyboard::typeEditKey(EditKey key, bool extendSelection) {
  if (!responder) return false;
  if (auto edit = typing.editKey) edit(key, extendSelection);
  return true;
}

gfx::Rect Keyboard::frameFromUserInfo(const base::DictionaryRef& info, const char* key) {
  // Missing info, or a value that is not a dictionary, gives an empty rectangle.
  if (!info) return {};
  const auto& v = info->get(key);
  if (!v.isDictionary()) return {};
  const auto& d = *v.dictionaryValue();
  return {d.get("X").doubleValue(), d.get("Y").doubleValue(), d.get("Width").doubleValue(),
          d.get("Height").doubleValue()};
}

}  // namespace ui
