#pragma once

// The root of a view tree on the screen. Windows start hidden, as on the phone;
// makeKeyAndVisible shows one and makes it the application's key window.
// Tests drive touches through a window: a touch is hit-tested once when it
// begins, and every later phase goes to the view it began on.

#include "platform/ui/View.h"

namespace ui {

class Window : public View {
 public:
  Window();
  explicit Window(const gfx::Rect& frame);
  ~Window() override;

  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  double windowLevel() const { return windowLevel_; }
  void setWindowLevel(double level) { windowLevel_ = level; }

  // --- Synthetic touches, locations in window coordinates ---
  TouchRef beginTouch(gfx::Point location, int tapCount = 1);
  void moveTouch(const TouchRef& touch, gfx::Point location);
  void endTouch(const TouchRef& touch);
  void endTouch(const TouchRef& touch, gfx::Point location);
  void cancelTouch(const TouchRef& touch);
  // A touch that begins and ends at one point; answers the view that received it.
  View* tap(gfx::Point location, int tapCount = 1);
  // Taps the middle of the part of `view` that lies inside the window. Answers
  // whether the touch landed on that view or inside it.
  bool tapView(const View& view, int tapCount = 1);

  // Lays the tree out on the next turn of the current run loop (once however often asked).
  void scheduleLayout();

  // Motion of the device (ui::Shake), told to the key window; subtypes in Motion.h.
  virtual void motionBegan(int /*subtype*/) {}
  virtual void motionEnded(int /*subtype*/) {}
  virtual void motionCancelled(int /*subtype*/) {}

 private:
  void deliver(const TouchRef& touch, TouchPhase phase, gfx::Point location);
  double windowLevel_ = 0;
  bool layoutScheduled_ = false;
};

using WindowRef = std::shared_ptr<Window>;

}  // namespace ui
