/*
 * Carries synthetic touches into a view tree and gathers layout requests into one run-loop turn.
 * beginTouch hit-tests once, asks the gesture recognisers for a route and, when that is Deliver,
 * hands the touch to the view and notes a scroll view around it as a candidate. Later phases go
 * through deliver, which updates the touch, asks the recognisers again, offers the touch to the
 * noted scroll view and only then turns to the view. The candidates sit in one table for all
 * windows, keyed by the touch's address.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"

namespace ui {

namespace {

// A touch that began on content inside a scroll view which kept it from the
// scroll view (a button, a tappable picture or text): a drag anywhere in a list
// scrolls it, so once the touch moves as far as a drag the content's touch is
// cancelled and the scroll view follows the touch from where it began. Content
// with a gesture recogniser of its own (a pan) keeps its drags through the
// recognisers, and a scroll view nearer to the touch scrolls itself.
struct ContentDrag {
  std::weak_ptr<ScrollView> scroller;
  gfx::Point start;
  double startTime = 0;
  bool taken = false;
};

std::unordered_map<const Touch*, ContentDrag>& contentDrags() {
  static std::unordered_map<const Touch*, ContentDrag> drags;
  return drags;
}

void watchForContentDrag(const TouchRef& touch, View* hit) {
  // A new touch may get the address of one that was destroyed, so an entry left under it goes
  // first.
  contentDrags().erase(touch.get());
  if (!hit) return;
  for (View* v = hit->superview(); v; v = v->superview()) {
    auto* scroll = dynamic_cast<ScrollView*>(v);
    if (!scroll) continue;
    // Only the nearest scroll view counts. It needs no entry when it already tracks the touch, nor
    // does a hit view that is itself a scroll view.
    if (dynamic_cast<ScrollView*>(hit) || scroll->tracksTouch(*touch)) return;
    auto ref = base::weakFrom(scroll).lock();
    if (ref) contentDrags()[touch.get()] = {ref, touch->locationInView(nullptr), touch->timestamp(), false};
    return;
  }
}

// Answers whether the touch went to the scroll view rather than to the content.
bool deliverToScroller(const TouchRef& touch, TouchPhase phase, GestureRecognizer::Routing routing,
                       View& view, const Event& event) {
  auto& drags = contentDrags();
  auto it = drags.find(touch.get());
  if (it == drags.end()) return false;
  bool over = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  // Copied because the entry may be erased on the next line while its start and scroll view are
  // still needed.
  ContentDrag drag = it->second;
  if (over) drags.erase(it);
  auto scroll = drag.scroller.lock();
  if (!drag.taken) {
    gfx::Point p = touch->locationInView(nullptr);
    // Straight-line distance from the start: 3 across and 4 down count as 5.
    bool far = std::hypot(p.x - drag.start.x, p.y - drag.start.y) >= ScrollView::kDragDistance;
    // A touch that ends here is never turned into a drag, however far it went, so the content gets
    // its own ending.
    if (over || !far || !scroll || !scroll->isScrollEnabled() ||
        routing != GestureRecognizer::Routing::Deliver)
      return false;
    // Set before the callbacks: one that begins another touch can rehash the table and leave `it`
    // invalid.
    it->second.taken = true;
    view.touchesCancelled({touch}, event);
    scroll->takeOverTouch(*touch, drag.start, drag.startTime);
  }
  // Still true when the scroll view has gone, since the content was already cancelled and must
  // hear no more of this touch.
  if (!scroll) return true;
  switch (phase) {
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      scroll->touchesMoved({touch}, event);
      break;
    case TouchPhase::Ended:
      scroll->touchesEnded({touch}, event);
      break;
    case TouchPhase::Cancelled:
      scroll->touchesCancelled({touch}, event);
      break;
    case TouchPhase::Began:
      break;
  }
  return true;
}

}  // namespace

Window::Window() {
  isWindow_ = true;
  setHidden(true);
}

Window::Window(const gfx::Rect& frame) : View(frame) {
  isWindow_ = true;
  setHidden(true);
}

Window::~Window() {
  Application::shared().forgetWindow(this);
  isWindow_ = false;
}

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() {
  Application::shared().setKeyWindow(base::weakFrom<Window>(this).lock(), this);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

// The flag is cleared before the layout runs, so a request made during it gets a turn of its own.
// The posted task holds the window weakly and does nothing once it is gone.
void Window::scheduleLayout() {
  if (layoutScheduled_) return;
  auto self = base::weakFrom<Window>(this).lock();
  if (!self) return;
  layoutScheduled_ = true;
  std::weak_ptr<Window> weak = self;
  base::RunLoop::current().post([weak] {
    if (auto w = weak.lock()) {
      w->layoutScheduled_ = false;
      w->layoutIfNeeded();
    }
  });
}

TouchRef Window::beginTouch(gfx::Point location, int tapCount) {
  View* hit = hitTest(convertPointFrom(location, nullptr));
  auto touch = std::make_shared<Touch>(this, hit, location, std::max(1, tapCount), base::Clock::nowSeconds());
  Event event({touch}, touch->timestamp());
  auto route = GestureRecognizer::route(touch, TouchPhase::Began, event);
  if (auto view = touch->view()) {
    if (route == GestureRecognizer::Routing::Deliver) {
      view->touchesBegan({touch}, event);
      watchForContentDrag(touch, view.get());
    }
  }
  return touch;
}

void Window::deliver(const TouchRef& touch, TouchPhase phase, gfx::Point location) {
  // A finished touch takes no further phase, so ending one after cancelling it has no effect.
  if (!touch || touch->phase() == TouchPhase::Ended || touch->phase() == TouchPhase::Cancelled) return;
  touch->update(phase, location, base::Clock::nowSeconds());
  auto view = touch->view();
  if (!view) return;
  Event event({touch}, touch->timestamp());
  auto route = GestureRecognizer::route(touch, phase, event);
  // Asked before the route is acted on: a touch the scroll view has taken stays with it even when
  // the route says Skip or CancelView.
  if (deliverToScroller(touch, phase, route, *view, event)) return;
  if (route == GestureRecognizer::Routing::Skip) return;
  if (route == GestureRecognizer::Routing::CancelView) {
    view->touchesCancelled({touch}, event);
    return;
  }
  switch (phase) {
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      view->touchesMoved({touch}, event);
      break;
    case TouchPhase::Ended:
      view->touchesEnded({touch}, event);
      break;
    case TouchPhase::Cancelled:
      view->touchesCancelled({touch}, event);
      break;
    case TouchPhase::Began:
      break;
  }
}

void Window::moveTouch(const TouchRef& touch, gfx::Point location) {
  deliver(touch, TouchPhase::Moved, location);
}

void Window::endTouch(const TouchRef& touch) {
  if (touch) deliver(touch, TouchPhase::Ended, touch->locationInView(nullptr));
}

void Window::endTouch(const TouchRef& touch, gfx::Point location) {
  deliver(touch, TouchPhase::Ended, location);
}

void Window::cancelTouch(const TouchRef& touch) {
  if (touch) deliver(touch, TouchPhase::Cancelled, touch->locationInView(nullptr));
}

View* Window::tap(gfx::Point location, int tapCount) {
  TouchRef touch = beginTouch(location, tapCount);
  endTouch(touch);
  return touch->view().get();
}

// Clips the view to the window and taps the middle of what is left: in a window 320 wide, a view
// from x 300 to 400 is tapped at 310. With no overlap it answers false and no touch is made.
bool Window::tapView(const View& view, int tapCount) {
  gfx::Rect r = view.convertRectTo(view.bounds(), this);
  gfx::Rect b = bounds();
  double x0 = std::max(r.minX(), b.minX()), x1 = std::min(r.maxX(), b.maxX());
  double y0 = std::max(r.minY(), b.minY()), y1 = std::min(r.maxY(), b.maxY());
  if (x0 >= x1 || y0 >= y1) return false;
  View* hit = tap(convertPointTo({(x0 + x1) / 2, (y0 + y1) / 2}, nullptr), tapCount);
  return hit && hit->isDescendantOf(&view);
}

}  // namespace ui
