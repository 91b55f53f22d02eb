#pragma once

// Synthetic touches. A touch keeps its location in window coordinates and the
// view it began on; every phase of it goes to that view.

#include <memory>
#include <vector>

#include "platform/gfx/Geometry.h"

namespace ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
 public:
  Touch(Window* window, View* view, gfx::Point windowLocation, int tapCount, double timestamp);

  // In the given view's bounds space; a null view means window coordinates.
  gfx::Point locationInView(const View* view) const;
  gfx::Point previousLocationInView(const View* view) const;
  TouchPhase phase() const { return phase_; }
  int tapCount() const { return tapCount_; }
  double timestamp() const { return timestamp_; }
  // Null once the view is gone.
  std::shared_ptr<View> view() const { return view_.lock(); }
  Window* window() const { return window_; }

  // Moves the touch on (used by the window that delivers it).
  void update(TouchPhase phase, gfx::Point windowLocation, double timestamp);

 private:
  Window* window_;
  std::weak_ptr<View> view_;
  gfx::Point location_;
  gfx::Point previousLocation_;
  TouchPhase phase_ = TouchPhase::Began;
  int tapCount_;
  double timestamp_;
};

using TouchRef = std::shared_ptr<Touch>;
using TouchSet = std::vector<TouchRef>;

class Event {
 public:
  Event(TouchSet touches, double timestamp) : touches_(std::move(touches)), timestamp_(timestamp) {}
  const TouchSet& allTouches() const { return touches_; }
  double timestamp() const { return timestamp_; }

 private:
  TouchSet touches_;
  double timestamp_;
};

}  // namespace ui
