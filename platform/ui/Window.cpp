#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

Window::Window() { setHidden(true); }

Window::Window(const gfx::Rect& frame) : View(frame) { setHidden(true); }

Window::~Window() { Application::shared().forgetWindow(this); }

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() {
  Application::shared().setKeyWindow(std::static_pointer_cast<Window>(weak_from_this().lock()), this);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::scheduleLayout() {
  if (layoutScheduled_) return;
  auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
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
    if (route == GestureRecognizer::Routing::Deliver) view->touchesBegan({touch}, event);
  }
  return touch;
}

void Window::deliver(const TouchRef& touch, TouchPhase phase, gfx::Point location) {
  if (!touch || touch->phase() == TouchPhase::Ended || touch->phase() == TouchPhase::Cancelled) return;
  touch->update(phase, location, base::Clock::nowSeconds());
  auto view = touch->view();
  if (!view) return;
  Event event({touch}, touch->timestamp());
  auto route = GestureRecognizer::route(touch, phase, event);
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
