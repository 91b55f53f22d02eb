#pragma once

// A view whose bounds origin is the content offset. It scrolls from touches
// (a drag that passes 10 points) and from the test API below, decelerates after
// a fling on the run-loop clock (velocity decaying by 0.998 per millisecond),
// springs back when dragged past an edge with bounces on, and snaps to whole
// pages with paging on. Delegates hear every step. Past an edge the content
// follows the finger at half speed, however many small steps the finger makes.
//
// A sideways panel (paged, or wider than it is) whose content fits its height
// leaves a drag that goes mostly up or down to the scroll view around it.
//
// A desktop has no finger to pull with at the top of a list, so wheel steps that
// go past an edge pull the content the same way, as one drag that lets go once
// the wheel has rested for kWheelRestSeconds.

#include <optional>

#include "platform/base/Clock.h"
#include "platform/base/Timer.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*decelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View {
 public:
  ScrollView();
  explicit ScrollView(const gfx::Rect& frame);
  ~ScrollView() override;

  gfx::Size contentSize() const { return contentSize_; }
  void setContentSize(gfx::Size size);
  gfx::Point contentOffset() const { return bounds().origin; }
  // Animated: 0.3 s on the clock, then scrollViewDidEndScrollingAnimation.
  void setContentOffset(gfx::Point offset, bool animated = false);
  gfx::EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(gfx::EdgeInsets inset) { contentInset_ = inset; }
  bool isPagingEnabled() const { return paging_; }
  void setPagingEnabled(bool on) { paging_ = on; }
  bool bounces() const { return bounces_; }
  void setBounces(bool on) { bounces_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool on) { scrollsToTop_ = on; }
  // Not owned; the owner clears it before it goes.
  ScrollViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  // Whether the content is moving by itself: an animated scroll, a deceleration or a spring back.
  bool isMoving() const { return motion_.has_value(); }
  // The offsets the content may rest at.
  gfx::Point minContentOffset() const;
  gfx::Point maxContentOffset() const;

  // --- Test API: the finger moves by `distance` (content moves with it) ---
  // A drag that lifts at rest: no deceleration (except a spring back or page snap).
  void dragBy(gfx::Point distance);
  // A drag that lifts with `velocity` (finger points per second) and decelerates.
  void flingBy(gfx::Point distance, gfx::Point velocity);

  // Wheel steps past an edge: `distance` in content points (positive shows what lies
  // above or to the left). Answers whether the wheel pulls the content.
  bool wheelPull(gfx::Point distance);
  bool isWheelPulling() const { return wheelPulling_; }
  static constexpr double kWheelRestSeconds = 0.25;

  // A touch that began on content which kept it to itself (a button, a tappable
  // picture): the window hands it over once it moves far enough to be a drag.
  bool tracksTouch(const Touch& touch) const { return tracked_ == &touch; }
  void takeOverTouch(const Touch& touch, gfx::Point windowStart, double startTime);
  static constexpr double kDragDistance = 10;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 protected:
  // Called after every change of the offset, before the delegate hears of it.
  virtual void contentOffsetDidChange() {}
  // Called after the content size changed.
  virtual void contentSizeDidChange() {}
  // True when a touch sequence moved the content (so a lift is no tap).
  bool touchDidScroll() const { return touchScrolled_; }

 private:
  void beginDrag();
  void dragStep(gfx::Point fingerDelta);
  void endDrag(gfx::Point velocity);
  void applyOffset(gfx::Point offset);
  gfx::Point clamp(gfx::Point offset) const;
  void animateTo(gfx::Point target, double duration, bool deceleration);
  void stopMotion();
  void tick();

  gfx::Size contentSize_;
  gfx::EdgeInsets contentInset_;
  bool paging_ = false;
  bool bounces_ = true;
  bool scrollEnabled_ = true;
  bool scrollsToTop_ = true;
  ScrollViewDelegate* delegate_ = nullptr;
  bool dragging_ = false;
  bool decelerating_ = false;
  gfx::Point dragStartOffset_;
  // Where the finger would have put the content without the resistance past the edges.
  gfx::Point dragFree_;
  bool wheelPulling_ = false;
  base::Timer wheelRest_;

  // Touch tracking.
  gfx::Point touchLast_;
  gfx::Point touchStart_;
  double touchTime_ = 0;
  gfx::Point touchVelocity_;
  bool touchScrolled_ = false;
  const Touch* tracked_ = nullptr;  // identity only
  // A sideways panel hands an up or down drag to the list around it.
  bool declinesDrag(gfx::Point fingerMove) const;
  bool declined_ = false;
  std::weak_ptr<ScrollView> passedTo_;

  // Motion on the clock: either an eased move to a target or a free deceleration.
  struct Motion {
    bool deceleration = false;
    bool free = false;  // velocity-driven
    gfx::Point from, to;
    gfx::Point velocity;  // content points per second, for free motion
    double duration = 0;
    base::Clock::TimePoint start{};
  };
  std::optional<Motion> motion_;
  base::Timer ticker_;
};

}  // namespace ui
