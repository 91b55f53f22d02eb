#pragma once

// View animations on the run-loop clock. Inside an animation the changed view
// properties (frame, bounds, center, transform, alpha, background colour) take
// their new model value at once; what is on screen (the view's presentation
// values) moves from the old to the new value over the duration, after the
// delay, as the clock advances. The completion runs on the run loop when
// delay + duration have passed, with finished = true, or as soon as every
// property of the animation was taken over by a later change or cancelled, with
// finished = false.
//
//   ui::Animation::animate(0.3, [&] { view->setAlpha(0); },
//                          [&](bool finished) { view->removeFromSuperview(); });
//
// Named animations (begin ... commit) tell a delegate when they start and stop.

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace ui {

class View;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

enum class AnimationTransition { None, FlipFromLeft, FlipFromRight, CurlUp, CurlDown, CrossDissolve };

struct AnimationOptions {
  AnimationCurve curve = AnimationCurve::EaseInOut;
  // Animating views take touches (otherwise hit testing passes them by).
  bool allowUserInteraction = false;
  // Lays out the changed views inside the animation, so their subviews move with them.
  bool layoutSubviews = false;
  bool beginFromCurrentState = false;
};

class AnimationDelegate {
 public:
  virtual ~AnimationDelegate() = default;
  virtual void animationWillStart(const std::string& /*name*/, const std::any& /*context*/) {}
  virtual void animationDidStop(const std::string& /*name*/, bool /*finished*/, const std::any& /*context*/) {
  }
};

class Animation {
 public:
  using Changes = std::function<void()>;
  using Completion = std::function<void(bool finished)>;

  static void animate(double duration, const Changes& changes, Completion completion = {});
  static void animate(double duration, double delay, AnimationOptions options, const Changes& changes,
                      Completion completion = {});
  // A transition of a whole view (page curl, flip, dissolve): the changes happen at
  // once and the completion follows after the duration.
  static void transition(View& view, double duration, AnimationTransition kind, const Changes& changes,
                         Completion completion = {});

  // --- Named animations; settings apply to the innermost open one ---
  static void begin(std::string name = {}, std::any context = {});
  static void setDuration(double seconds);
  static void setDelay(double seconds);
  static void setCurve(AnimationCurve curve);
  static void setBeginsFromCurrentState(bool on);
  static void setTransition(AnimationTransition kind, View* view);
  // Not owned; told only while it lives.
  static void setDelegate(std::weak_ptr<AnimationDelegate> delegate);
  static void commit();

  // --- Switching animations off ---
  // With animations off, changes apply at once and completions still run (next turn).
  static void setEnabled(bool enabled);
  static bool areEnabled();
  static void performWithoutAnimation(const Changes& changes);

  // Eased progress for a linear fraction in 0...1.
  static double ease(AnimationCurve curve, double t);
};

}  // namespace ui
