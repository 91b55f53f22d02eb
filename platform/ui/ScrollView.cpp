/*
 * Turns finger drags, wheel steps and offsets set by code into changes of the bounds origin.
 * Touches, the wheel and the test calls share one path: beginDrag, dragStep as often as needed,
 * then endDrag, which rests the content or starts a spring back, page snap or deceleration. That
 * motion is kept in motion_ and moved on by tick from a repeating timer until stopMotion clears
 * it. Offset changes made here go through applyOffset, which tells the subclass, then the
 * observers, then the delegate.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewObservers.h"

namespace ui {

namespace {
constexpr double kDecay = 0.998;     // per millisecond
constexpr double kStopVelocity = 5;  // points per second
constexpr double kSnapDuration = 0.3;
constexpr double kStepInterval = 1.0 / 60;
// About -2.0, so after one second a fling keeps some 13.5 percent of its speed.
const double kLogDecay = std::log(kDecay) * 1000;  // per second
}  // namespace

ScrollView::ScrollView() { setClipsToBounds(true); }

ScrollView::ScrollView(const gfx::Rect& frame) : View(frame) { setClipsToBounds(true); }

// The timer callbacks hold a bare this, so they must not outlive the view. A view destroyed in
// mid-drag would also leave the run loop in tracking mode.
ScrollView::~ScrollView() {
  ticker_.cancel();
  wheelRest_.cancel();
  if (dragging_) base::RunLoop::current().setMode(base::RunLoop::Mode::Default);
}

void ScrollView::setContentSize(gfx::Size size) {
  bool changed = size != contentSize_;
  contentSize_ = size;
  if (changed) contentSizeDidChange();
}

gfx::Point ScrollView::minContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Content 1000 high with a bottom inset of 20 in a view of 480 rests at 540 at most. Content that
// fits gets the minimum, so the range given to clamp is never upside down.
gfx::Point ScrollView::maxContentOffset() const {
  auto min = minContentOffset();
  double x = contentSize_.width + contentInset_.right - bounds().width();
  double y = contentSize_.height + contentInset_.bottom - bounds().height();
  return {std::max(min.x, x), std::max(min.y, y)};
}

gfx::Point ScrollView::clamp(gfx::Point p) const {
  auto lo = minContentOffset(), hi = maxContentOffset();
  return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

// Takes the offset as given, past an edge or not; keeping it in range is up to the caller. An
// unchanged offset is reported to nobody.
void ScrollView::applyOffset(gfx::Point offset) {
  auto b = bounds();
  if (b.origin == offset) return;
  setBounds({offset, b.size});
  contentOffsetDidChange();
  ViewObservers::notify(*this, "contentOffset");
  if (delegate_) delegate_->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(gfx::Point offset, bool animated) {
  stopMotion();
  if (!animated) {
    applyOffset(offset);
    return;
  }
  animateTo(offset, kSnapDuration, false);
}

void ScrollView::stopMotion() {
  ticker_.cancel();
  motion_.reset();
  decelerating_ = false;
}

// Progress is read from the clock, not counted in ticks, so a late tick skips ahead instead of
// stretching the move.
void ScrollView::animateTo(gfx::Point target, double duration, bool deceleration) {
  motion_ = Motion{deceleration, false, contentOffset(), target, {}, duration, base::Clock::now()};
  decelerating_ = deceleration;
  ticker_.cancel();
  // The steps between are only there to be seen: in the background no frame shows
  // them, and the move ends in one step, at its end.
  bool seen = Application::shared().state() != Application::State::Background;
  ticker_ = base::Timer::every(seen ? kStepInterval : duration, [this] { tick(); });
}

void ScrollView::tick() {
  if (!motion_) return;
  double t = std::chrono::duration<double>(base::Clock::now() - motion_->start).count();
  // Works on a copy, because a delegate called from applyOffset may start or stop a motion and so
  // replace motion_.
  Motion m = *motion_;
  if (m.free) {
    // Free deceleration: v(t) = v0 * decay^(1000 t); it stops at an edge or when slow.
    double speed = std::hypot(m.velocity.x, m.velocity.y);
    // Solves v0 * e^(kLogDecay * t) = kStopVelocity for t: a fling at 1000 points per second stops
    // after about 2.65 s.
    double stopAt = speed > kStopVelocity ? std::log(kStopVelocity / speed) / kLogDecay : 0;
    double tt = std::min(t, stopAt);
    // The integral of the decay: distance travelled per unit of starting speed. That fling covers
    // about 497 points in all.
    double factor = (std::pow(kDecay, 1000 * tt) - 1) / kLogDecay;
    gfx::Point p{m.from.x + m.velocity.x * factor, m.from.y + m.velocity.y * factor};
    gfx::Point c = clamp(p);
    bool hitEdge = !(c == p);
    applyOffset(c);
    if (t >= stopAt || hitEdge) {
      // The motion is cleared before the delegate hears of the end, so a new move started from
      // that call is not cancelled.
      stopMotion();
      if (delegate_) delegate_->scrollViewDidEndDecelerating(*this);
    }
    return;
  }
  double f = m.duration > 0 ? std::min(1.0, t / m.duration) : 1.0;
  double e = Animation::ease(AnimationCurve::EaseOut, f);
  applyOffset({m.from.x + (m.to.x - m.from.x) * e, m.from.y + (m.to.y - m.from.y) * e});
  if (f >= 1) {
    applyOffset(m.to);
    stopMotion();
    if (!delegate_) return;
    if (m.deceleration) {
      delegate_->scrollViewDidEndDecelerating(*this);
    } else {
      delegate_->scrollViewDidEndScrollingAnimation(*this);
    }
  }
}

void ScrollView::beginDrag() {
  stopMotion();
  dragging_ = true;
  // Calls made for the default mode wait while a finger moves the content.
  if (auto loop = base::RunLoop::currentRef()) loop->setMode(base::RunLoop::Mode::Tracking);
  dragStartOffset_ = contentOffset();
  // Content already past an edge (springing back) is where a free drag would be twice as far.
  auto o = contentOffset(), c = clamp(o);
  // dragStep halves the pull past an edge, so it is doubled here to keep the first step from
  // jumping: content caught at -30 with its edge at 0 starts from -60.
  dragFree_ = bounces_ ? gfx::Point{c.x + (o.x - c.x) * 2, c.y + (o.y - c.y) * 2} : o;
  if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragStep(gfx::Point delta) {
  auto o = contentOffset();
  // Content that fits the width stays put sideways unless paging is on. Height has no such test,
  // so with bounces on even a short list can be pulled.
  bool canX = contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
  dragFree_ = {canX || paging_ ? dragFree_.x - delta.x : o.x, dragFree_.y - delta.y};
  gfx::Point target = dragFree_;
  if (bounces_) {
    // Past an edge the content follows the finger at half speed. The resistance
    // works on the whole pull, not on each step: a finger reported in many small
    // steps pulls as far as one that jumps.
    auto c = clamp(target);
    // With the edge at 0, a free offset of -80 shows as -40.
    target = {c.x + (target.x - c.x) / 2, c.y + (target.y - c.y) / 2};
  } else {
    target = clamp(target);
  }
  applyOffset(target);
}

void ScrollView::endDrag(gfx::Point fingerVelocity) {
  dragging_ = false;
  if (auto loop = base::RunLoop::currentRef()) loop->setMode(base::RunLoop::Mode::Default);
  // Content offset grows as the finger moves up or left, hence the change of sign.
  gfx::Point v{-fingerVelocity.x, -fingerVelocity.y};
  auto o = contentOffset();
  // Where the content comes to rest; worked out again after the delegate heard of the
  // end of the drag, because it may change the insets then (a refresh header opening).
  auto restingTarget = [&](bool* move) {
    gfx::Point target;
    *move = false;
    if (paging_ && bounds().width() > 0 && bounds().height() > 0) {
      double pw = bounds().width(), ph = bounds().height();
      // Picks the page nearest to the offset, or the next one in the direction of a fast lift, at
      // most one from where the drag began. With pages of 320 and a start at 320, an offset of 420
      // goes back to 320, but at a velocity of 400 goes on to 640.
      auto page = [](double offset, double start, double size, double vel) {
        double startPage = std::round(start / size);
        double p = std::round(offset / size);
        if (std::abs(vel) > 300) p = startPage + (vel > 0 ? 1 : -1);
        return std::clamp(p, startPage - 1, startPage + 1) * size;
      };
      target = clamp({page(o.x, dragStartOffset_.x, pw, v.x), page(o.y, dragStartOffset_.y, ph, v.y)});
      *move = !(target == o);
    } else if (!(clamp(o) == o)) {
      target = clamp(o);
      *move = true;
    }
    return target;
  };
  bool move = false;
  restingTarget(&move);
  bool free = !move && std::hypot(v.x, v.y) > kStopVelocity;
  bool promised = move || free;
  if (delegate_) delegate_->scrollViewDidEndDragging(*this, promised);
  // Content pulled to -80 without an inset would spring back to 0; if the delegate has just set a
  // top inset of 80, then -80 is a resting place and nothing moves.
  gfx::Point target = restingTarget(&move);
  if (!move && !free) {
    // The delegate was told that a deceleration would follow, so it still hears of its end.
    if (promised && delegate_) delegate_->scrollViewDidEndDecelerating(*this);
    return;
  }
  if (delegate_) delegate_->scrollViewWillBeginDecelerating(*this);
  if (move) {
    animateTo(target, kSnapDuration, true);
    return;
  }
  // A free motion has no target or duration; tick works out from the velocity where it stops.
  motion_ = Motion{true, true, o, o, v, 0, base::Clock::now()};
  decelerating_ = true;
  ticker_.cancel();
  ticker_ = base::Timer::every(kStepInterval, [this] { tick(); });
}

void ScrollView::dragBy(gfx::Point distance) {
  if (!scrollEnabled_) return;
  beginDrag();
  dragStep(distance);
  endDrag({0, 0});
}

void ScrollView::flingBy(gfx::Point distance, gfx::Point velocity) {
  if (!scrollEnabled_) return;
  beginDrag();
  dragStep(distance);
  endDrag(velocity);
}

bool ScrollView::wheelPull(gfx::Point distance) {
  // A finger already dragging keeps the content, and the wheel is turned away.
  if (!scrollEnabled_ || !bounces_ || (dragging_ && !wheelPulling_)) return false;
  if (!wheelPulling_) {
    beginDrag();
    wheelPulling_ = true;
  }
  dragStep(distance);
  // Each step restarts the wait, so a run of steps stays one drag with one begin and one end.
  wheelRest_.cancel();
  wheelRest_ = base::Timer::after(kWheelRestSeconds, [this] {
    wheelPulling_ = false;
    endDrag({0, 0});
  });
  return true;
}

// The last point is set to where the touch began, so the first move handled here covers the whole
// distance since then.
void ScrollView::takeOverTouch(const Touch& touch, gfx::Point windowStart, double startTime) {
  if (decelerating_) stopMotion();
  tracked_ = &touch;
  touchScrolled_ = false;
  touchStart_ = touchLast_ = windowStart;
  touchTime_ = startTime;
  touchVelocity_ = {0, 0};
}

// An exact diagonal stays with this view.
bool ScrollView::declinesDrag(gfx::Point move) const {
  bool sideways = paging_ || contentSize_.width > bounds().width();
  bool fitsHeight = contentSize_.height + contentInset_.top + contentInset_.bottom <= bounds().height();
  return sideways && fitsHeight && std::abs(move.y) > std::abs(move.x);
}

void ScrollView::touchesBegan(const TouchSet& touches, const Event&) {
  tracked_ = touches.front().get();
  declined_ = false;
  passedTo_.reset();
  touchScrolled_ = false;
  if (decelerating_) {
    // A touch catches moving content; the lift that follows is no tap.
    stopMotion();
    touchScrolled_ = true;
  }
  touchStart_ = touchLast_ = touches.front()->locationInView(nullptr);
  touchTime_ = touches.front()->timestamp();
  touchVelocity_ = {0, 0};
}

void ScrollView::touchesMoved(const TouchSet& touches, const Event& event) {
  if (!scrollEnabled_) return;
  auto p = touches.front()->locationInView(nullptr);
  double t = touches.front()->timestamp();
  if (wheelPulling_) return;
  if (!dragging_ && !declined_) {
    // touchLast_ is left alone until the drag starts, so the first step includes these held back
    // points.
    if (std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) < kDragDistance) return;
    if (declinesDrag({p.x - touchStart_.x, p.y - touchStart_.y})) {
      declined_ = true;
      // Only the nearest scroll view around this one gets the touch; it runs the same test and may
      // pass it further out. Without one, the drag moves nothing.
      for (View* v = superview(); v; v = v->superview()) {
        auto* outer = dynamic_cast<ScrollView*>(v);
        if (!outer) continue;
        outer->takeOverTouch(*touches.front(), touchStart_, touchTime_);
        passedTo_ = base::weakFrom(outer);
        break;
      }
    }
  }
  if (declined_) {
    if (auto outer = passedTo_.lock()) outer->touchesMoved(touches, event);
    return;
  }
  if (!dragging_) {
    beginDrag();
    touchScrolled_ = true;
  }
  double dt = t - touchTime_;
  // Two events with the same time keep the former velocity, which avoids dividing by zero.
  if (dt > 0) touchVelocity_ = {(p.x - touchLast_.x) / dt, (p.y - touchLast_.y) / dt};
  dragStep({p.x - touchLast_.x, p.y - touchLast_.y});
  touchLast_ = p;
  touchTime_ = t;
}

void ScrollView::touchesEnded(const TouchSet& touches, const Event& event) {
  tracked_ = nullptr;
  if (declined_) {
    declined_ = false;
    if (auto outer = passedTo_.lock()) outer->touchesEnded(touches, event);
    passedTo_.reset();
    return;
  }
  // A wheel pull is ended by its timer, not by a lift.
  if (!dragging_ || wheelPulling_) return;
  // A finger that rested before lifting throws nothing.
  double idle = touches.front()->timestamp() - touchTime_;
  endDrag(idle > 0.1 ? gfx::Point{0, 0} : touchVelocity_);
}

void ScrollView::touchesCancelled(const TouchSet& touches, const Event& event) {
  tracked_ = nullptr;
  if (declined_) {
    declined_ = false;
    if (auto outer = passedTo_.lock()) outer->touchesCancelled(touches, event);
    passedTo_.reset();
    return;
  }
  // A cancelled touch must still end the drag, to leave tracking mode and spring back, but it
  // throws nothing.
  if (dragging_ && !wheelPulling_) endDrag({0, 0});
}

}  // namespace ui
