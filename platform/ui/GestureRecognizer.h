#pragma once

// Gesture recognisers turn the touches that reach a view (and its subviews)
// into taps, long presses, pans, swipes, pinches and rotations. The window hands
// every touch to the recognisers of the view it began on and of that view's
// ancestors before the view itself sees it. A recogniser that recognises fails
// the others that share its touches unless one of the delegates allows both; one
// that must wait for another to fail holds its result until that one fails.

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Object.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Touch.h"

namespace ui {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
  virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) { return false; }
  virtual bool shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

class GestureRecognizer : public base::Object {
 public:
  using Action = std::function<void(GestureRecognizer&)>;

  GestureRecognizer() = default;
  explicit GestureRecognizer(Action action) { addTarget(nullptr, std::move(action)); }

  // `target` only names the registration for removeTarget.
  void addTarget(const void* target, Action action);
  void removeTarget(const void* target);

  GestureState state() const { return state_; }
  View* view() const { return view_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  // This recogniser recognises only after `other` has failed.
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    requiredToFail_ = other;
  }

  // Centroid of the tracked touches (the last one when none is down any more).
  gfx::Point locationInView(const View* view) const;
  std::size_t numberOfTouches() const { return touches_.size(); }

  // --- Used by the view tree and the window ---
  void attachTo(View* view) { view_ = view; }
  // Hands one phase of a touch to every recogniser it concerns and answers what
  // the view it began on gets: the phase itself, a cancellation (once, when a
  // recogniser that cancels touches has taken over), or nothing more.
  enum class Routing { Deliver, CancelView, Skip };
  static Routing route(const TouchRef& touch, TouchPhase phase, const Event& event);

  // --- Subclasses ---
  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  // Back to Possible after the touches have ended.
  virtual void reset();
  // A recogniser still waiting on the clock after the touches ended (a tap
  // waiting for a second tap) keeps its state over the end of the sequence.
  virtual bool keepsWaiting() const { return false; }

 protected:
  // Began, Changed and Ended fire the actions (Ended after a pending wait).
  void setState(GestureState state);
  const TouchSet& trackedTouches() const { return touches_; }
  bool recognizedOrActive() const {
    return state_ == GestureState::Began || state_ == GestureState::Changed || state_ == GestureState::Ended;
  }

 private:
  friend class GestureArena;
  void fire();
  void otherRecognized(GestureRecognizer& winner);
  void requiredFailed();
  void failAfterSequence(const std::vector<std::shared_ptr<GestureRecognizer>>& group);

  struct Target {
    const void* target;
    Action action;
  };
  std::vector<Target> targets_;
  GestureState state_ = GestureState::Possible;
  View* view_ = nullptr;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::weak_ptr<GestureRecognizer> requiredToFail_;
  TouchSet touches_;
  gfx::Point lastLocation_;
  bool pendingEnd_ = false;  // recognised, waiting for the required recogniser to fail
  GestureState pendingState_ = GestureState::Ended;
};

using GestureRecognizerRef = std::shared_ptr<GestureRecognizer>;

}  // namespace ui
