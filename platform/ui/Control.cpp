/*
 * Turns the touches a control receives into control events and calls the actions registered for
 * them. A touch down on an enabled control opens tracking; the move, end and cancel handlers
 * return at once unless it is open. The touch handlers update tracking, inside and highlight
 * before sending, so an action reads the state after the touch.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kTouchSlop = 70;
}

void Control::addTarget(const void* target, Action action, unsigned events) {
  if (!action || events == 0) return;
  registrations_.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events) {
  // Only the given bits are cleared: a registration for touch down and touch up inside (0x41) that
  // loses touch down lives on as 0x40. Those left with no bits are erased.
  for (auto& r : registrations_)
    if (!target || r.target == target) r.events &= ~events;
  std::erase_if(registrations_, [](const Registration& r) { return r.events == 0; });
}

void Control::addTargetOnce(const void* target, Action action, unsigned events) {
  for (const auto& r : registrations_)
    if (r.target == target && (r.events & events) != 0) return;
  addTarget(target, std::move(action), events);
}

std::size_t Control::actionCount(unsigned events) const {
  return std::count_if(registrations_.begin(), registrations_.end(),
                       [&](const Registration& r) { return (r.events & events) != 0; });
}

void Control::sendActionsForControlEvents(unsigned events) {
  // An action may remove registrations or release the control.
  std::shared_ptr<View> keep = weak_from_this().lock() ? ref() : nullptr;
  // Actions run from a copy because one may add or remove registrations, which would upset a loop
  // over the member. A registration removed during the send is therefore still called in it. One
  // that matches several of the events is called once.
  std::vector<Registration> copy = registrations_;
  for (auto& r : copy)
    if (r.events & events) r.action(*this);
}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Cleared directly, not through setHighlighted, so that stateChanged runs once for both changes.
  if (!enabled) highlighted_ = false;
  stateChanged();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateChanged();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateChanged();
}

unsigned Control::state() const {
  unsigned s = kStateNormal;
  if (highlighted_) s |= kStateHighlighted;
  if (!enabled_) s |= kStateDisabled;
  if (selected_) s |= kStateSelected;
  return s;
}

bool Control::inside(const TouchSet& touches) const {
  if (touches.empty()) return false;
  // Only the first touch of the set decides. With bounds from 0 to 100, x counts as inside from
  // -70 to 170, ends included.
  gfx::Point p = touches.front()->locationInView(this);
  gfx::Rect b = bounds();
  return p.x >= b.minX() - kTouchSlop && p.x <= b.maxX() + kTouchSlop && p.y >= b.minY() - kTouchSlop &&
         p.y <= b.maxY() + kTouchSlop;
}

void Control::touchesBegan(const TouchSet& touches, const Event&) {
  if (!enabled_ || touches.empty()) return;
  tracking_ = true;
  touchInside_ = true;
  setHighlighted(true);
  unsigned events = kTouchDown;
  if (touches.front()->tapCount() > 1) events |= kTouchDownRepeat;
  sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchSet& touches, const Event&) {
  if (!tracking_) return;
  bool now = inside(touches);
  unsigned events = now ? kTouchDragInside : kTouchDragOutside;
  // Crossing the edge adds its bit to the drag event of the same send: leaving gives 0x08 | 0x20.
  if (now != touchInside_) events |= now ? kTouchDragEnter : kTouchDragExit;
  touchInside_ = now;
  setHighlighted(now);
  sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event&) {
  if (!tracking_) return;
  bool now = inside(touches);
  tracking_ = false;
  touchInside_ = now;
  setHighlighted(false);
  // Held here as well, since endTracking still runs on the control after an action may have
  // released it.
  std::shared_ptr<View> keep = weak_from_this().lock() ? ref() : nullptr;
  sendActionsForControlEvents(now ? kTouchUpInside : kTouchUpOutside);
  endTracking(now);
}

void Control::touchesCancelled(const TouchSet&, const Event&) {
  if (!tracking_) return;
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(kTouchCancel);
}

}  // namespace ui
